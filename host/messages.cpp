#include "host/messages.h"

#include <cstdio>

namespace host {

namespace {

void append_escaped(std::string& out, unsigned char byte) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 15];
}

// The length of the UTF-8 character at text[i] that is no control
// character, or 0.
std::size_t shown_character(std::string_view text, std::size_t i) {
    auto b = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
    unsigned char lead = b(0);
    if (lead >= 0x20 && lead < 0x7F) return 1;
    std::size_t n = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    if (n == 0 || i + n > text.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((b(k) & 0xC0) != 0x80) return 0;
    }
    // Overlong forms, surrogates, beyond U+10FFFF, and the C1 controls.
    if (lead == 0xE0 && b(1) < 0xA0) return 0;
    if (lead == 0xED && b(1) >= 0xA0) return 0;
    if (lead == 0xF0 && b(1) < 0x90) return 0;
    if (lead == 0xF4 && b(1) >= 0x90) return 0;
    if (lead == 0xC2 && b(1) < 0xA0) return 0;
    return n;
}

}  // namespace

std::string quoted(std::string_view text) {
    constexpr std::size_t kMaxShown = 40;
    std::string out = "'";
    for (std::size_t i = 0; i < text.size() && i < kMaxShown; ++i) {
        auto u = static_cast<unsigned char>(text[i]);
        if (u < 0x20 || u > 0x7E) {
            append_escaped(out, u);
        } else {
            out += static_cast<char>(u);
        }
    }
    if (text.size() > kMaxShown) out += "...";
    return out + "'";
}

std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (std::size_t n = shown_character(text, i); n > 0) {
            out.append(text.substr(i, n));
            i += n;
        } else {
            append_escaped(out, static_cast<unsigned char>(text[i]));
            ++i;
        }
    }
    return out;
}

void tell(std::string_view program_name, std::string_view message, bool after_partial_line) {
    std::string line = after_partial_line ? "\n" : "";
    line += printable(program_name);
    line += ": ";
    line += printable(message);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace host

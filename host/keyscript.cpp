/*
 * Turns key script text into two lists: timed keys, sorted by the sense they wait for, and untimed
 * keys in script order. A single pass over the bytes skips blanks and comments, cuts out a token,
 * splits off an @N: prefix and hands the rest to parse_key. The first bad token ends the parse
 * with a message giving its line.
 */
#include "host/keyscript.h"

#include <algorithm>

#include "host/keys.h"
#include "host/options.h"

namespace host {

namespace {

// Spelled out rather than using isspace, whose answer depends on the locale and which is undefined
// for negative char values.
bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The token as it can be shown in a message: control and non-ASCII bytes
// escaped, long tokens cut.
std::string shown(std::string_view token) {
    static constexpr char kHex[] = "0123456789abcdef";
    // Counts bytes of the token, not of the output, where an escaped byte takes four characters:
    // byte E9h is shown as \xe9.
    constexpr std::size_t kMaxShown = 40;
    std::string out;
    for (std::size_t i = 0; i < token.size() && i < kMaxShown; ++i) {
        auto u = static_cast<unsigned char>(token[i]);
        if (u < 0x21 || u > 0x7E) {
            out += "\\x";
            out += kHex[u >> 4];
            out += kHex[u & 15];
        } else {
            out += static_cast<char>(u);
        }
    }
    if (token.size() > kMaxShown) out += "...";
    return out;
}

// The KEY part: a name, or 0x / 0X with one to four hex digits.
std::string parse_key(std::string_view key, uint16_t& key_data) {
    if (key.empty()) return "no key after the colon";
    if (key.size() >= 2 && key[0] == '0' && (key[1] == 'x' || key[1] == 'X')) {
        // A bare "0x" leaves no digits, which parse_hex refuses. Four digits at most keep the
        // value within 16 bits, and "0x1B" gives 001Bh.
        auto v = parse_hex(key.substr(2), 4);
        if (!v) return "key data must be 0x and one to four hex digits";
        key_data = static_cast<uint16_t>(*v);
        return {};
    }
    // Names match exactly, so "esc" is unknown.
    auto named = key_by_name(key);
    if (!named) return "unknown key name";
    key_data = *named;
    return {};
}

}  // namespace

std::string parse_key_script(std::string_view text, KeyScript& out) {
    // After an error, out may hold the keys before the bad token, unsorted.
    out = KeyScript{};
    std::size_t line = 1;
    std::size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c == '\n') {
            ++line;
            ++i;
        } else if (is_space(c)) {
            ++i;
        } else if (c == '#') {
            while (i < text.size() && text[i] != '\n') ++i;
        } else {
            // A token is never empty, as its first byte is neither blank nor '#'. A '#' also ends
            // it, so "ESC#quit" is the key ESC and a comment.
            std::size_t start = i;
            while (i < text.size() && !is_space(text[i]) && text[i] != '#') ++i;
            std::string_view token = text.substr(start, i - start);
            std::string_view key = token;
            // Zero marks an untimed key, which is one reason @0 must be refused below.
            uint32_t sense = 0;
            std::string error;
            if (token[0] == '@') {
                std::size_t colon = token.find(':');
                if (colon == std::string_view::npos) {
                    error = "missing ':' after @N";
                } else {
                    // For "@5:UP" the colon is at 2, so one character from position 1 gives 5 and
                    // the key is "UP".
                    auto n = parse_decimal(token.substr(1, colon - 1));
                    if (!n) error = "N of @N: must be a decimal number";
                    else if (*n == 0) error = "senses count from 1; @0 never comes";
                    else sense = *n;
                    key = token.substr(colon + 1);
                }
            }
            uint16_t key_data = 0;
            if (error.empty()) error = parse_key(key, key_data);
            if (!error.empty()) {
                return "bad token '" + shown(token) + "' on line " + std::to_string(line) + ": " + error;
            }
            if (sense == 0) out.untimed.push_back(key_data);
            else out.timed.push_back(TimedKey{sense, key_data});
        }
    }
    // KeyFeeder walks the list forward once, so it must be in sense order. The sort is stable to
    // keep script order among keys of one sense.
    std::stable_sort(out.timed.begin(), out.timed.end(),
                     [](const TimedKey& a, const TimedKey& b) { return a.sense < b.sense; });
    return {};
}

}  // namespace host

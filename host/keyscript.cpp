#include "host/keyscript.h"

#include <algorithm>

#include "host/keys.h"
#include "host/messages.h"
#include "host/options.h"

namespace host {

namespace {

// Spelled out rather than using isspace, whose answer depends on the locale and which is undefined
// for negative char values.
bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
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
            std::size_t start = i;
            while (i < text.size() && !is_space(text[i]) && text[i] != '#') ++i;
            std::string_view token = text.substr(start, i - start);
            std::string_view key = token;
            uint32_t sense = 0;
            std::string error;
            if (token[0] == '@') {
                std::size_t colon = token.find(':');
                if (colon == std::string_view::npos) {
                    error = "missing ':' after @N";
                } else {
                    uint32_t n = 0;
                    switch (parse_decimal(token.substr(1, colon - 1), n)) {
                    case Decimal::not_decimal: error = "N of @N: must be a decimal number"; break;
                    case Decimal::too_large: error = "N of @N: is too large (at most 4294967295)"; break;
                    case Decimal::ok:
                        if (n == 0) error = "senses count from 1; @0 never comes";
                        sense = n;
                        break;
                    }
                    key = token.substr(colon + 1);
                }
            }
            uint16_t key_data = 0;
            if (error.empty()) error = parse_key(key, key_data);
            if (!error.empty()) {
                return "bad token " + quoted(token) + " on line " + std::to_string(line) + ": " + error;
            }
            if (sense == 0) out.untimed.push_back(key_data);
            else out.timed.push_back(TimedKey{sense, key_data});
        }
    }
    std::stable_sort(out.timed.begin(), out.timed.end(),
                     [](const TimedKey& a, const TimedKey& b) { return a.sense < b.sense; });
    return {};
}

}  // namespace host

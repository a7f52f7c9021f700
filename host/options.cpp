#include "host/options.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "host/keys.h"
#include "host/messages.h"

namespace host {

namespace {

// Exactly two decimal digits, at most max.
std::optional<uint8_t> two_digits(std::string_view text, unsigned max) {
    uint32_t v = 0;
    if (text.size() != 2 || parse_decimal(text, v) != Decimal::ok || v > max) return std::nullopt;
    return static_cast<uint8_t>(v);
}

std::optional<machine::TimeOfDay> parse_clock(std::string_view text) {
    // The length is tested first, so the fixed positions below exist. "23:59:58" passes;
    // "24:00:00" fails on the hour. Hundredths are set to 0.
    if (text.size() != 8 || text[2] != ':' || text[5] != ':') return std::nullopt;
    auto h = two_digits(text.substr(0, 2), 23);
    auto m = two_digits(text.substr(3, 2), 59);
    auto s = two_digits(text.substr(6, 2), 59);
    if (!h || !m || !s) return std::nullopt;
    return machine::TimeOfDay{*h, *m, *s, 0};
}

std::optional<Poke> parse_poke(std::string_view text) {
    std::size_t colon = text.find(':');
    std::size_t equals = text.find('=');
    // '=' must follow ':', or the length computed for the offset below would wrap around.
    if (colon == std::string_view::npos || equals == std::string_view::npos || equals < colon) {
        return std::nullopt;
    }
    // For "A000:0010=FF" the colon is at 4 and '=' at 9, so the offset is the four characters from
    // 5. An empty field fails in parse_hex, and so does a second '=', which would become part of
    // the value.
    auto seg = parse_hex(text.substr(0, colon), 4);
    auto off = parse_hex(text.substr(colon + 1, equals - colon - 1), 4);
    auto val = parse_hex(text.substr(equals + 1), 2);
    if (!seg || !off || !val) return std::nullopt;
    return Poke{static_cast<uint16_t>(*seg), static_cast<uint16_t>(*off), static_cast<uint8_t>(*val)};
}

// Ties a table row to its case in parse_options; a new option needs a value here, a row and a
// case.
enum class Kind { flag_headless, flag_help, keys, clock, poke, max_polls, dump, screenshot, trace, state, speed };

struct OptionInfo {
    std::string_view name;
    Kind kind;
    std::string_view value_name;  // empty: takes no value
    std::string_view help;
};

constexpr std::array kOptionTable = {
    OptionInfo{"--headless", Kind::flag_headless, "", "no window (the default where no display can be opened)"},
    OptionInfo{"--keys", Kind::keys, "FILE", "key script"},
    OptionInfo{"--clock", Kind::clock, "HH:MM:SS", "fixed time of day of the virtual machine"},
    OptionInfo{"--poke", Kind::poke, "SSSS:OOOO=VV", "hex; set one byte of memory before the program starts; repeatable"},
    OptionInfo{"--max-polls", Kind::max_polls, "N", "after N key-buffer senses every further sense finds ESC (headless default 100000)"},
    OptionInfo{"--dump", Kind::dump, "DIR", "at exit write gvram.bin, palette.bin, tvram.bin, display.txt into DIR"},
    OptionInfo{"--screenshot", Kind::screenshot, "FILE", "at exit write a PNG of what the display shows"},
    OptionInfo{"--trace", Kind::trace, "FILE", "write the trace of INT calls, port and register writes"},
    OptionInfo{"--state", Kind::state, "FILE", "display hardware and console cursor: loaded at start when the file exists, saved at exit; one run at a time"},
    OptionInfo{"--speed", Kind::speed, "N", "window: key-buffer senses per second, 0 for as fast as it goes"},
    OptionInfo{"--help", Kind::flag_help, "", "this text (also -h)"},
};

// Whole names only: "--keys=FILE" is not found, as the value must be a separate argument. The
// pointer refers to the constant table and stays valid.
const OptionInfo* find_option(std::string_view name) {
    for (const OptionInfo& o : kOptionTable) {
        if (o.name == name) return &o;
    }
    return nullptr;
}

std::string bad_value(const OptionInfo& o, std::string_view value, std::string_view expected = {}) {
    return "bad value " + quoted(value) + " for " + std::string(o.name) + " (expected " +
           std::string(expected.empty() ? o.value_name : expected) + ")";
}

// A decimal option's value; false after the message.
bool decimal_value(const OptionInfo& o, std::string_view value, std::optional<uint32_t>& out, std::string& error) {
    uint32_t v = 0;
    switch (parse_decimal(value, v)) {
    case Decimal::ok: out = v; return true;
    case Decimal::too_large: error = bad_value(o, value, "N at most 4294967295"); return false;
    case Decimal::not_decimal: error = bad_value(o, value); return false;
    }
    return false;
}

}  // namespace

// from_chars takes no sign for an unsigned type and needs digits from the
// first byte on; what it leaves unread makes the text no number.
Decimal parse_decimal(std::string_view text, uint32_t& value) {
    const char* end = text.data() + text.size();
    auto [stop, ec] = std::from_chars(text.data(), end, value);
    if (ec == std::errc::result_out_of_range && stop == end) return Decimal::too_large;
    if (ec != std::errc{} || stop != end) return Decimal::not_decimal;
    return Decimal::ok;
}

std::optional<uint32_t> parse_hex(std::string_view text, std::size_t max_digits) {
    if (text.empty() || text.size() > max_digits || max_digits > 8) return std::nullopt;
    uint32_t v = 0;
    const char* end = text.data() + text.size();
    auto [stop, ec] = std::from_chars(text.data(), end, v, 16);
    if (ec != std::errc{} || stop != end) return std::nullopt;
    return v;
}

std::string parse_options(std::span<const std::string_view> args, Options& out) {
    out = Options{};
    std::vector<Kind> given;
    std::size_t i = 0;
    for (; i < args.size(); ++i) {
        std::string_view arg = args[i];
        if (arg == "-h") arg = "--help";
        else if (arg.substr(0, 2) != "--") break;  // the program's arguments begin
        const OptionInfo* o = find_option(arg);
        if (o == nullptr) return "unknown option " + quoted(arg) + " (try --help)";
        // A second file or value would silently undo the first: only --poke
        // is repeatable.
        if (!o->value_name.empty() && o->kind != Kind::poke) {
            if (std::find(given.begin(), given.end(), o->kind) != given.end()) {
                return "option " + std::string(o->name) + " is given twice";
            }
            given.push_back(o->kind);
        }
        std::string_view value;
        if (!o->value_name.empty()) {
            if (i + 1 >= args.size()) {
                return "option " + std::string(o->name) + " needs a value (" + std::string(o->value_name) + ")";
            }
            value = args[++i];
        }
        switch (o->kind) {
        case Kind::flag_headless: out.headless = true; break;
        case Kind::flag_help: out.help = true; break;
        case Kind::keys: out.keys_file = value; break;
        case Kind::dump: out.dump_dir = value; break;
        case Kind::screenshot: out.screenshot_file = value; break;
        case Kind::trace: out.trace_file = value; break;
        case Kind::state: out.state_file = value; break;
        case Kind::clock:
            out.clock = parse_clock(value);
            if (!out.clock) return bad_value(*o, value);
            break;
        case Kind::poke: {
            auto p = parse_poke(value);
            if (!p) return bad_value(*o, value);
            out.pokes.push_back(*p);
            break;
        }
        case Kind::max_polls: {
            std::string error;
            if (!decimal_value(*o, value, out.max_polls, error)) return error;
            break;
        }
        case Kind::speed: {
            std::string error;
            if (!decimal_value(*o, value, out.speed, error)) return error;
            break;
        }
        }
        if (!o->value_name.empty() && value.empty()) return bad_value(*o, value);
    }
    out.first_program_arg = i;
    return {};
}

std::string usage(std::string_view program_name) {
    std::string text = "usage: " + std::string(program_name) + " [options] [arguments]\n"
                       "Runs " + std::string(program_name) +
                       " on the virtual PC-9821. Options come before the program's arguments:\n";
    for (const OptionInfo& o : kOptionTable) {
        // Appended piece by piece: gcc 12 at -O3 warns falsely (-Wrestrict)
        // on a literal + std::string.
        std::string left = "  ";
        left += o.name;
        if (!o.value_name.empty()) {
            left += ' ';
            left += o.value_name;
        }
        if (left.size() < 26) left.resize(26, ' ');
        else left += "  ";
        text += left + std::string(o.help) + "\n";
    }
    text += "Key script: whitespace-separated tokens [@N:]KEY, '#' comments to the line end;\n"
            "KEY is 0xHHHH key data or a name:";
    for (const NamedKey& k : kNamedKeys) {
        text += ' ';
        text += k.name;
    }
    text += "\n@N: puts the key in the buffer just before the N-th key-buffer sense;\n"
            "untimed keys go to the waiting reads; with none left a headless read gets RETURN\n"
            "and a window waits for a key.\n"
            "Exit status: the program's; 2 for a bad option, value, key script or state file,\n"
            "two outputs naming one file, a state file in use or that cannot be saved,\n"
            "or an output that could not be written; 130 for a closed window or SIGINT, 143 for\n"
            "SIGTERM, 129 for SIGHUP. A final key's character code can be any of these: the\n"
            "host's own cases end with a message on standard error.\n";
    return text;
}

}  // namespace host

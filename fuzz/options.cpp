// The machine's option parser on arbitrary arguments (the input split at
// its NUL bytes). A refusal must say what was wrong; a command line it
// takes must stop at the first argument that is not an option, and must
// give the same options when written out again and parsed.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/support.h"
#include "host/options.h"

namespace {

// Checks the option parser by a round trip. The input is cut into arguments and parsed; what the
// parser accepts is turned back into a command line holding only the options that are set, parsed
// a second time, and compared field by field with the first result. Program arguments are left out
// of the rewritten line, so the second parse must consume all of it.
std::vector<std::string> written_out(const host::Options& o) {
    std::vector<std::string> args;
    char text[32];
    if (o.headless) args.emplace_back("--headless");
    if (o.help) args.emplace_back("--help");
    if (!o.keys_file.empty()) args.insert(args.end(), {"--keys", o.keys_file});
    if (o.clock) {
        std::snprintf(text, sizeof text, "%02u:%02u:%02u", o.clock->hour, o.clock->minute, o.clock->second);
        args.insert(args.end(), {"--clock", text});
    }
    // Pokes keep their order, since same() compares them by index. Segment A000h, offset FFh,
    // value 5 gives "A000:00ff=05", with hex digits in both cases.
    for (const host::Poke& p : o.pokes) {
        std::snprintf(text, sizeof text, "%04X:%04x=%02X", p.segment, p.offset, p.value);
        args.insert(args.end(), {"--poke", text});
    }
    // Tests presence, not value: a limit of 0 is still written out as "--max-polls 0".
    if (o.max_polls) args.insert(args.end(), {"--max-polls", std::to_string(*o.max_polls)});
    if (!o.dump_dir.empty()) args.insert(args.end(), {"--dump", o.dump_dir});
    if (!o.screenshot_file.empty()) args.insert(args.end(), {"--screenshot", o.screenshot_file});
    if (!o.trace_file.empty()) args.insert(args.end(), {"--trace", o.trace_file});
    if (!o.state_file.empty()) args.insert(args.end(), {"--state", o.state_file});
    if (o.speed) args.insert(args.end(), {"--speed", std::to_string(*o.speed)});
    return args;
}

bool same(const host::Options& a, const host::Options& b) {
    auto same_clock = [](const auto& x, const auto& y) {
        // Presence must agree first; then !x means both are empty, and neither is dereferenced.
        return x.has_value() == y.has_value() &&
               (!x || (x->hour == y->hour && x->minute == y->minute && x->second == y->second));
    };
    // Equal sizes are needed before the loop, which indexes b by a's length.
    if (a.pokes.size() != b.pokes.size()) return false;
    for (std::size_t i = 0; i < a.pokes.size(); ++i) {
        if (a.pokes[i].segment != b.pokes[i].segment || a.pokes[i].offset != b.pokes[i].offset ||
            a.pokes[i].value != b.pokes[i].value) {
            return false;
        }
    }
    return a.headless == b.headless && a.help == b.help && a.keys_file == b.keys_file &&
           same_clock(a.clock, b.clock) && a.max_polls == b.max_polls && a.dump_dir == b.dump_dir &&
           a.screenshot_file == b.screenshot_file && a.trace_file == b.trace_file &&
           a.state_file == b.state_file && a.speed == b.speed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> args;
    // The <= lets an empty input, or one ending in NUL, give a final empty argument: "a" and a NUL
    // make "a" and "". At most 64 arguments are taken.
    for (std::size_t start = 0; start <= input.size() && args.size() < 64;) {
        std::size_t end = input.find('\0', start);
        if (end == std::string::npos) end = input.size();
        args.emplace_back(input.data() + start, end - start);
        start = end + 1;
    }
    host::Options options;
    const std::string error = host::parse_options(args, options);
    if (!error.empty()) return 0;
    if (options.first_program_arg > args.size()) fuzz::fail("program arguments past the end");
    // An index equal to args.size() means no program arguments, so it passes the check above and
    // must not be used as a subscript here.
    if (options.first_program_arg < args.size() && args[options.first_program_arg].substr(0, 2) == "--") {
        fuzz::fail("an option taken for a program argument");
    }
    const std::vector<std::string> again_strings = written_out(options);
    // These views point into again_strings, which has to outlive the second parse.
    const std::vector<std::string_view> again_args(again_strings.begin(), again_strings.end());
    host::Options again;
    // The parse runs first and fills again; same() reads it only if no error came back.
    if (!host::parse_options(again_args, again).empty() || !same(options, again) ||
        again.first_program_arg != again_args.size()) {
        fuzz::fail("the options do not read back");
    }
    if (host::usage("fuzz").empty()) fuzz::fail("no usage text");
    return 0;
}

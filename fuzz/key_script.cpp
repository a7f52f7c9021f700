// The key-script parser on arbitrary bytes. A script it takes must come
// back the same when written out again and parsed, with its timed keys in
// order of their sense; a feeder must hand every timed key out once, at its
// sense, and the untimed ones in order. A script it refuses must be named
// by its offending token.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "fuzz/support.h"
#include "host/keyscript.h"

namespace {

std::string written_out(const host::KeyScript& script) {
    std::string text;
    char token[32];
    for (const host::TimedKey& t : script.timed) {
        std::snprintf(token, sizeof token, "@%u:0x%04x\n", static_cast<unsigned>(t.sense), t.key_data);
        text += token;
    }
    for (uint16_t key : script.untimed) {
        std::snprintf(token, sizeof token, "0X%X # untimed\n", key);
        text += token;
    }
    return text;
}

bool same(const host::KeyScript& a, const host::KeyScript& b) {
    if (a.timed.size() != b.timed.size() || a.untimed != b.untimed) return false;
    for (std::size_t i = 0; i < a.timed.size(); ++i) {
        if (a.timed[i].sense != b.timed[i].sense || a.timed[i].key_data != b.timed[i].key_data) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    host::KeyScript script;
    const std::string error = host::parse_key_script(text, script);
    if (!error.empty()) {
        if (error.rfind("bad token '", 0) != 0) fuzz::fail("error without its token: %s", error.c_str());
        return 0;
    }
    for (std::size_t i = 0; i < script.timed.size(); ++i) {
        if (script.timed[i].sense == 0) fuzz::fail("a key timed for sense 0");
        if (i > 0 && script.timed[i - 1].sense > script.timed[i].sense) fuzz::fail("timed keys out of order");
    }
    host::KeyScript again;
    const std::string again_error = host::parse_key_script(written_out(script), again);
    if (!again_error.empty() || !same(script, again)) fuzz::fail("the script does not read back");

    // The senses that have keys, each with the one before it, which gets none.
    host::KeyFeeder feeder(script);
    std::size_t handed = 0;
    auto check = [&](uint32_t n) {
        return [&handed, &script, n](uint16_t key) {
            if (handed >= script.timed.size() || script.timed[handed].sense != n ||
                script.timed[handed].key_data != key) {
                fuzz::fail("timed key %zu handed out wrong at sense %u", handed, static_cast<unsigned>(n));
            }
            ++handed;
        };
    };
    for (std::size_t i = 0; i < script.timed.size();) {
        const uint32_t n = script.timed[i].sense;
        feeder.before_sense(n - 1, check(n - 1));
        feeder.before_sense(n, check(n));
        while (i < script.timed.size() && script.timed[i].sense == n) ++i;
        if (handed != i) fuzz::fail("sense %u handed out %zu keys, not %zu", static_cast<unsigned>(n), handed, i);
    }
    if (handed != script.timed.size()) fuzz::fail("%zu of %zu timed keys handed out", handed, script.timed.size());
    for (uint16_t key : script.untimed) {
        uint16_t got = 0;
        if (!feeder.next_untimed(got) || got != key) fuzz::fail("untimed key handed out wrong");
    }
    uint16_t extra = 0;
    if (feeder.next_untimed(extra)) fuzz::fail("an untimed key beyond the script");
    return 0;
}

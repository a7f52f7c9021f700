// The console's text as a whole run's standard error has it when that is no
// terminal: a log, lines ending with LF, escape sequences left out.
//
//   EXPECT_EQ(r.err, fgtest::as_log("Population=[1000]\r\n"));
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace fgtest {

inline std::string as_log(std::string_view console) {
    std::string log;
    for (std::size_t i = 0; i < console.size(); ++i) {
        const char c = console[i];
        if (c == '\r' && i + 1 < console.size() && console[i + 1] == '\n') continue;
        if (c == '\x1b' && i + 1 < console.size() && console[i + 1] == '[') {
            // ESC [, parameters and intermediates, one final byte.
            i += 2;
            while (i < console.size() && console[i] >= 0x20 && console[i] <= 0x3F) ++i;
            continue;
        }
        log += c;
    }
    return log;
}

}  // namespace fgtest

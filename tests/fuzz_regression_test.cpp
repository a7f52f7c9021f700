// Faults the fuzz targets found, each kept as a test of the behaviour that
// mends it.
#include <gtest/gtest.h>

#include <string>

#include "sim/sim.h"
#include "tests/sim_capture.h"

namespace {

// A NUL byte typed in a line ends its text early; the line is still one
// line, so what follows its 81st character is dropped, not read as the
// next answer (the dialogue target's nul_in_long_line seed).
TEST(DialogueNulBytes, ALineWithANulIsStillOneAnswer) {
    struct Case {
        std::string first_line;
        int16_t population;
    };
    const Case cases[] = {
        {std::string(1, '\0') + std::string(200, '5'), 2000},  // long: nothing before the NUL
        {std::string(1, '\0') + std::string(80, '5'), 2000},   // exactly 81 characters
        {"1000" + std::string(1, '\0') + std::string(100, 'x'), 1000},
        {"3000" + std::string(1, '\0') + "9", 3000},           // short: read to its line end
    };
    for (const Case& c : cases) {
        fgtest::with_console(c.first_line + "\n12\n1\n-1\n", [] { run_dialogue(); });
        EXPECT_EQ(population, c.population) << c.first_line.size() << " bytes";
        EXPECT_EQ(restriction_ratio, 12) << c.first_line.size() << " bytes";
        EXPECT_EQ(isolation_on, 1) << c.first_line.size() << " bytes";
        EXPECT_EQ(click_on, -1) << c.first_line.size() << " bytes";
    }
}

}  // namespace

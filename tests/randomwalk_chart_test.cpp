// The random-walk chart: the shared chart step at scale 800.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "sim/sim.h"
#include "tests/sim_fixture.h"

namespace {

struct BarCase {
    int16_t infected;
    int16_t height;
    int16_t mid;  // with no count before: infected x 400 / 2000, the fraction dropped
};
void PrintTo(const BarCase& c, std::ostream* os) { *os << c.infected << " infected"; }

// Agent 1 is among the infected, so the bar has its colour 100.
const BarCase kBarCases[] = {
    {3, 1, 0},                                             // 1.2 pixels, where scale 480 draws none
    {2, 0, 0},                                             // 0.8
    {1145, 458, 229},                                      // the first bar whose top lies above row 0
    {1000, 400, 200}, {1999, 799, 399}, {2000, 800, 400},  // wholly infected
};

class RandomWalkChart : public fgtest::SimParamTest<BarCase> {};

TEST_P(RandomWalkChart, BarHeight) {
    const BarCase& c = GetParam();
    for (int16_t i = 0; i < c.infected; ++i) agent_state[i] = 100;
    update_chart_random_walk(3);  // column 3: x 3, a coloured column
    if (c.height > 0) {
        EXPECT_EQ(fgtest::gvram_pixel(3, 456), 100);
        EXPECT_EQ(fgtest::gvram_pixel(3, 456 - (c.height - 1)), 100) << "the top pixel";
    }
    EXPECT_EQ(fgtest::gvram_pixel(3, 456 - c.height), 0) << "above the top";
    EXPECT_EQ(chart_mid, c.mid);
}

INSTANTIATE_TEST_SUITE_P(Heights, RandomWalkChart, ::testing::ValuesIn(kBarCases),
                         [](const auto& p) { return "infected_" + std::to_string(p.param.infected); });

class RandomWalkChartStep : public fgtest::SimTest {};

// The mid mark is the mean of two steps at half the scale; from column 640
// on it and the bar top are drawn white.
TEST_F(RandomWalkChartStep, MidMarkAtHalfTheScale) {
    for (int16_t i = 0; i < 1000; ++i) agent_state[i] = 100;
    update_chart_random_walk(640);
    EXPECT_EQ(chart_mid, 200);
    for (int16_t i = 1000; i < 2000; ++i) agent_state[i] = 100;
    update_chart_random_walk(642);
    EXPECT_EQ(chart_mid, 600);
    // Column 642 is x 2 one row down: the white mid mark and bar top.
    EXPECT_EQ(fgtest::gvram_pixel(2, 457 - 600), 255);
    EXPECT_EQ(fgtest::gvram_pixel(2, 457 - 800), 255);
    EXPECT_EQ(update_chart_random_walk(643), 0);
}

// (3 + 2) x 400 / 2000 = 1, where the mean of the two bars (1 and 0) is 0.
TEST_F(RandomWalkChartStep, MidMarkOfTwoSmallCounts) {
    for (int16_t i = 0; i < 2; ++i) agent_state[i] = 100;
    update_chart_random_walk(0);
    EXPECT_EQ(chart_mid, 0);
    agent_state[2] = 100;
    update_chart_random_walk(1);
    EXPECT_EQ(chart_mid, 1);
}

}  // namespace

// The chart step: census, bar and marks, the white marks of later sweeps,
// the history, the status line, the economic loss, the peak and the end
// rule. Compiled as Shift-JIS, like the status line's format.
#include <gtest/gtest.h>

#include <string>

#include "machine/memory.h"
#include "pc98/pc98.h"
#include "tests/sim_fixture.h"

namespace {

using fgtest::SimTest;

uint8_t& vram(uint32_t linear) {
    return machine::the_machine().memory.gvram[linear % machine::kGraphicsMemory];
}
// Where put_pixel_256 puts (x, y): no clipping, linear y * 640 + x.
uint8_t& pixel(uint32_t x, uint32_t y) { return vram(y * 640 + x); }

// Agents 0 .. infected - 1 infected (agent 1's state is the bar colour),
// then `recovered` recovered agents, the rest uninfected.
void set_census(int16_t infected, int16_t recovered = 0, uint8_t agent1 = 100) {
    for (int16_t i = 0; i < population; ++i) {
        agent_state[i] = i < infected                ? uint8_t{90}
                         : i < infected + recovered ? STATE_RECOVERED
                                                    : STATE_UNINFECTED;
    }
    if (infected >= 2) agent_state[1] = agent1;
}

class Chart : public SimTest {};

TEST_F(Chart, BarHeightIsTheInfectedShareOfTheScale) {
    // With no count before, the mid mark is infected x half the scale /
    // population, the fraction dropped.
    struct Case {
        int16_t population;
        int16_t infected;
        int16_t scale;
        int16_t height;
        int16_t mid;
    };
    const Case cases[] = {
        {2000, 3, CHART_SCALE_STRAIGHT, 0, 0},           {2000, 5, CHART_SCALE_STRAIGHT, 1, 0},
        {2000, 9, CHART_SCALE_STRAIGHT, 2, 1},           {2000, 1000, CHART_SCALE_STRAIGHT, 240, 120},
        {2000, 1999, CHART_SCALE_STRAIGHT, 479, 239},    {2000, 2000, CHART_SCALE_STRAIGHT, 480, 240},
        {32767, 32767, CHART_SCALE_STRAIGHT, 480, 240},  {2000, 3, CHART_SCALE_RANDOM_WALK, 1, 0},
        {2000, 1145, CHART_SCALE_RANDOM_WALK, 458, 229}, {2000, 2000, CHART_SCALE_RANDOM_WALK, 800, 400},
    };
    for (const Case& c : cases) {
        m.memory.gvram.fill(0);
        population = c.population;
        set_census(c.infected);
        previous_infected = 0;
        update_chart_scaled(0, c.scale);
        int16_t drawn = 0;
        for (int16_t j = 0; j < 900; ++j) {
            if (pixel(0, static_cast<uint16_t>(456 - j)) == 100) ++drawn;
        }
        EXPECT_EQ(drawn, c.height) << c.infected << " of " << c.population << " at " << c.scale;
        EXPECT_EQ(chart_mid, c.mid) << c.infected << " of " << c.population << " at " << c.scale;
    }
}

// (infected + previous) x 240 / population: 1500 x 240 / 2000 = 180; 9 x
// 240 / 2000 = 1.08, where the mean of the two bars (0 and 1) would be 0.
TEST_F(Chart, MidMarkIsTheMeanOfThisStepAndThePrevious) {
    struct Case {
        int16_t infected;
        int16_t previous;
        int16_t mid;
    };
    const Case cases[] = {{1000, 500, 180}, {5, 4, 1}, {4, 5, 1}, {0, 2000, 240}};
    population = 2000;
    for (const Case& c : cases) {
        set_census(c.infected);
        previous_infected = c.previous;
        update_chart(0);
        EXPECT_EQ(chart_mid, c.mid) << c.infected << " after " << c.previous;
        EXPECT_EQ(previous_infected, c.infected);
    }
}

TEST_F(Chart, MarksFollowTheRestrictionAndOnlyInColumnsWithABar) {
    struct Case {
        int16_t ratio;
        int16_t infected;
        uint8_t row456;
        uint8_t row457;
    };
    const Case cases[] = {
        {1, 5, 100, 0},  {2, 5, 85, 0},  {4, 5, 85, 0}, {5, 5, 85, 127}, {25, 500, 85, 127},
        {5, 3, 0, 0},    // bar height 0: no pixel, no mark
    };
    population = 2000;
    for (const Case& c : cases) {
        m.memory.gvram.fill(0);
        restriction_ratio = c.ratio;
        set_census(c.infected);
        update_chart(0);
        EXPECT_EQ(pixel(0, 456), c.row456) << "ratio " << c.ratio;
        EXPECT_EQ(pixel(0, 457), c.row457) << "ratio " << c.ratio;
    }
}

TEST_F(Chart, TheMiddleColumnOfADateIsDrawnBlack) {
    population = 2000;
    restriction_ratio = 2;
    set_census(100, 0, 50);  // bar 24
    for (uint32_t column = 0; column < 6; ++column) {
        for (uint32_t y = 400; y < 460; ++y) pixel(column, y) = 7;
        update_chart(column);
        const uint8_t bar = column % 3 == 1 ? 0 : 50;
        EXPECT_EQ(pixel(column, 455), bar) << column;
        EXPECT_EQ(pixel(column, 456 - 23), bar) << column;
        EXPECT_EQ(pixel(column, 456 - 24), 7) << column;  // above the bar: untouched
        EXPECT_EQ(pixel(column, 456), 85) << column;      // the mark covers the lowest
    }
}

TEST_F(Chart, LaterSweepsLieOneRowLowerAndAddTheWhiteMarks) {
    population = 2000;
    set_census(1000, 0, 60);  // bar 240, mid 120 with no previous count
    update_chart(639);
    EXPECT_EQ(pixel(639, 456), 60);
    EXPECT_EQ(pixel(639, 456 - 239), 60);
    EXPECT_EQ(pixel(639, 456 - 240), 0);  // no white before column 640

    // Column 640 is the middle of its date (black), at x 0 one row lower:
    // linear row 457 - j.
    for (uint32_t y = 200; y < 460; ++y) pixel(0, y) = 9;
    previous_infected = 0;
    update_chart(640);
    EXPECT_EQ(vram(457 * 640), 0);
    EXPECT_EQ(vram((457 - 239) * 640), 0);
    EXPECT_EQ(vram((457 - 120) * 640), 255);  // mid height, over the bar
    EXPECT_EQ(vram((457 - 240) * 640), 255);  // just above the top
    EXPECT_EQ(vram((457 - 241) * 640), 9);
    EXPECT_EQ(vram(456 * 640 + 639), 60);     // column 639's lowest pixel, just before
    previous_infected = 0;
    update_chart(641);
    EXPECT_EQ(vram(457 * 640 + 1), 60);
    EXPECT_EQ(vram((457 - 239) * 640 + 1), 60);
    EXPECT_EQ(vram((457 - 120) * 640 + 1), 255);
    EXPECT_EQ(vram((457 - 240) * 640 + 1), 255);

    // Column 65,536 has x 0 and lands on the rows of column 0; it is the
    // middle column of its date, so its bar is black.
    for (uint32_t y = 200; y < 460; ++y) pixel(0, y) = 9;
    previous_infected = 0;
    update_chart(65536);
    EXPECT_EQ(pixel(0, 456), 0);
    EXPECT_EQ(pixel(0, 456 - 120), 255);
    EXPECT_EQ(pixel(0, 456 - 240), 255);
    EXPECT_EQ(pixel(0, 456 - 241), 9);
    EXPECT_EQ(infected_history[0], 1000);
}

TEST_F(Chart, PixelsAboveTheTopLandHighInGraphicsMemoryUnseen) {
    population = 2000;
    set_census(2000, 0, 70);  // bar 480: 23 pixels above row 0
    update_chart(5);
    EXPECT_EQ(pixel(5, 0), 70);
    for (uint32_t k = 1; k <= 23; ++k) EXPECT_EQ(vram(524288 - 640 * k + 5), 70) << k;
    EXPECT_EQ(vram(524288 - 640 * 24 + 5), 0);
}

TEST_F(Chart, HistoryKeepsOneCountPerColumnModulo32768) {
    population = 100;
    set_census(7);
    update_chart(32768 + 5);
    EXPECT_EQ(infected_history[5], 7);
    set_census(9);
    update_chart(5);
    EXPECT_EQ(infected_history[5], 9);
}

TEST_F(Chart, TheRunEndsWhenAtMostOneIsInfectedAndSomeoneIsStillUninfected) {
    struct Case {
        int16_t infected;
        int16_t recovered;
        uint16_t result;
    };
    population = 10;
    const Case cases[] = {
        {1, 4, 5},   // ends with the uninfected count
        {0, 7, 3},
        {0, 10, 0},  // everyone recovered: goes on
        {1, 9, 0},
        {2, 0, 0},
        {10, 0, 0},
    };
    for (const Case& c : cases) {
        set_census(c.infected, c.recovered);
        EXPECT_EQ(update_chart(0), c.result) << c.infected << " infected, " << c.recovered;
    }
}

TEST_F(Chart, ATieMovesThePeaksDateToTheLaterStep) {
    population = 100;
    struct Step {
        uint32_t column;
        int16_t infected;
        int16_t peak;
        int16_t date;
    };
    const Step steps[] = {{0, 10, 10, 0}, {3, 10, 10, 1}, {6, 9, 10, 1}, {9, 11, 11, 3},
                          {11, 11, 11, 3}, {12, 11, 11, 4}};
    for (const Step& s : steps) {
        set_census(s.infected);
        update_chart(s.column);
        EXPECT_EQ(peak_infected, s.peak) << s.column;
        EXPECT_EQ(peak_date, s.date) << s.column;
    }
}

TEST_F(Chart, LossGrowsByColumnOver8TimesTheRestrictionAndWraps) {
    population = 100;
    set_census(5);
    struct Case {
        uint32_t loss_before;
        uint32_t column;
        int16_t ratio;
        uint32_t loss_after;
    };
    const Case cases[] = {
        {0, 80, 1, 0},                  // no restriction, no loss
        {0, 7, 25, 0},                  // column 7 >> 3 is 0
        {100, 80, 3, 120},
        {0xFFFFFFF0u, 80, 3, 4},        // wraps modulo 2^32
        {0, 0xFFFFFFFFu, 25, 0x1FFFFFFFu * 24u},  // the product wraps too
    };
    for (const Case& c : cases) {
        economic_loss = c.loss_before;
        restriction_ratio = c.ratio;
        update_chart(c.column);
        EXPECT_EQ(economic_loss, c.loss_after) << c.column << " N " << c.ratio;
    }
}

TEST_F(Chart, StatusLineTextShowsTheLossBeforeTheStep) {
    population = 2000;
    set_census(7, 3);
    restriction_ratio = 2;
    economic_loss = 12345;
    update_chart(30);  // date 10; adds 3
    EXPECT_EQ(std::string(status_line),
              "2000人中, [青]未感染者=1990, [赤]感染者=   7, [緑]回復者=   3, DATE  10   12345");
    EXPECT_EQ(economic_loss, 12348u);

    // The bottom row, in cyan: the text writer shows '2', '0', '0', '0'.
    const uint16_t row = text_bottom_row();
    const auto codes = fgtest::text_codes(0, static_cast<int16_t>(row), 4);
    EXPECT_EQ(codes, (std::vector<uint16_t>{'2', '0', '0', '0'}));
    EXPECT_EQ(fgtest::text_attributes(0, static_cast<int16_t>(row), 1)[0], ATTR_CYAN);

    population = 32767;
    set_census(0, 0);
    economic_loss = 4294967295u;
    update_chart(0xFFFFFFFFu);
    EXPECT_EQ(std::string(status_line),
              "32767人中, [青]未感染者=32767, [赤]感染者=   0, [緑]回復者=   0, DATE21845 "
              "4294967295");
    EXPECT_LE(std::string(status_line).size(), 87u);
}

TEST_F(Chart, APopulationBelowOneDividesNothingAndCountsNothing) {
    for (int16_t live : {int16_t{0}, int16_t{-40}}) {
        m.memory.gvram.fill(0);
        population = live;
        previous_infected = 5;
        restriction_ratio = 5;
        EXPECT_EQ(update_chart(700), 0);  // the run goes on: INS may bring agents back
        EXPECT_EQ(chart_mid, 0);
        EXPECT_EQ(previous_infected, 0);
        EXPECT_EQ(infected_history[700], 0);
        EXPECT_EQ(pixel(700 - 640, 457), 255);  // only the two white marks, at the base
        EXPECT_EQ(pixel(700 - 640, 458), 0);
    }
}

}  // namespace

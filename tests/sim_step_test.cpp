// The straight-line step loop and the contact test: who infects whom within
// a pass, the walls, the state rule and the dots.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "pc98/pc98.h"
#include "sim/contact_index.h"
#include "tests/sim_fixture.h"

namespace {

using fgtest::Agent;
using fgtest::cell_colour;
using fgtest::place_agent;
using fgtest::SimTest;

// A pass as the step loop makes it, on the store as the test left it.
void pass() {
    sync_contact_index();
    for (int16_t i = 0; i < population; ++i) update_straight_agent(i);
}

// The contact test on the store as the test left it.
int16_t contact(int16_t i) {
    sync_contact_index();
    return test_contact(i);
}

class Contact : public SimTest {};

TEST_F(Contact, OnlyCellsStrictlyInsideTheFieldInfect) {
    struct Case {
        int16_t x, y;
        bool infects;
    };
    const Case cases[] = {
        {1, 1, true},     {158, 158, true}, {80, 1, true},    {1, 158, true},
        {0, 80, false},   {159, 80, false}, {80, 0, false},   {80, 159, false},
        {0, 0, false},    {159, 159, false},
        {-1, 80, false},  {200, 80, false},  // outside, as after a shrink
    };
    population = 2;
    for (const Case& c : cases) {
        place_agent(0, {c.x, c.y, STATE_UNINFECTED});
        place_agent(1, {c.x, c.y, 100});
        EXPECT_EQ(contact(0), c.infects ? STATE_NEWLY_INFECTED : STATE_UNINFECTED)
            << c.x << ',' << c.y;
    }
    // A smaller field moves the ring in.
    field_width = field_height = 20;
    place_agent(0, {19, 5, STATE_UNINFECTED});
    place_agent(1, {19, 5, 100});
    EXPECT_EQ(contact(0), STATE_UNINFECTED);
    place_agent(0, {18, 18, STATE_UNINFECTED});
    place_agent(1, {18, 18, 100});
    EXPECT_EQ(contact(0), STATE_NEWLY_INFECTED);
}

TEST_F(Contact, OnlyALiveInfectedAgentOnTheSameCellCounts) {
    struct Case {
        Agent other;
        int16_t live;
        int16_t result;
    };
    const Case cases[] = {
        {{10, 10, 2}, 2, STATE_NEWLY_INFECTED},
        {{10, 10, 127}, 2, STATE_NEWLY_INFECTED},
        {{11, 10, 127}, 2, STATE_UNINFECTED},   // a neighbouring cell never infects
        {{10, 9, 127}, 2, STATE_UNINFECTED},
        {{10, 10, STATE_RECOVERED}, 2, STATE_UNINFECTED},
        {{10, 10, STATE_UNINFECTED}, 2, STATE_UNINFECTED},
        {{10, 10, 127}, 1, STATE_UNINFECTED},   // agent 1 is not live
    };
    for (const Case& c : cases) {
        population = c.live;
        place_agent(0, {10, 10, STATE_UNINFECTED});
        place_agent(1, c.other);
        EXPECT_EQ(contact(0), c.result)
            << c.other.x << ',' << c.other.y << " state " << int{c.other.state};
    }
    // Without contact the agent's own state comes back; with it, 127 for
    // any state (the state rule decides what it means).
    population = 2;
    place_agent(0, {10, 10, 64});
    place_agent(1, {12, 12, 127});
    EXPECT_EQ(contact(0), 64);
    place_agent(0, {12, 12, STATE_RECOVERED});
    EXPECT_EQ(contact(0), STATE_NEWLY_INFECTED);
}

class StepPass : public SimTest {};

TEST_F(StepPass, InfectionRunsAlongAChainWithinOnePass) {
    population = 3;
    place_agent(0, {5, 5, 127});                     // standing infected
    place_agent(1, {5, 5, STATE_UNINFECTED, 1, 0});  // caught on (5,5), moves to (6,5)
    place_agent(2, {6, 5, STATE_UNINFECTED});        // caught by agent 1 on its new cell
    pass();
    EXPECT_EQ(agent_state[0], 126);
    EXPECT_EQ(agent_state[1], STATE_NEWLY_INFECTED);
    EXPECT_EQ(agent_state[2], STATE_NEWLY_INFECTED);
    EXPECT_EQ(agent_x[1], 6);
}

TEST_F(StepPass, ALaterAgentInfectsAnEarlierOneOnlyFromWhereTheLastPassLeftIt) {
    population = 3;
    place_agent(0, {5, 5, STATE_UNINFECTED});  // agent 2 is still on (5,5) when 0 is tested
    place_agent(1, {6, 5, STATE_UNINFECTED});  // agent 2 gets to (6,5) only after 1 is tested
    place_agent(2, {5, 5, 100, 1, 0});
    pass();
    EXPECT_EQ(agent_state[0], STATE_NEWLY_INFECTED);
    EXPECT_EQ(agent_state[1], STATE_UNINFECTED);
    EXPECT_EQ(agent_state[2], 99);
}

TEST_F(StepPass, AnAgentThatRecoversStopsInfectingTheAgentsAfterIt) {
    population = 3;
    place_agent(0, {5, 5, STATE_UNINFECTED, 1, 0});  // tested while agent 1 is still in state 2
    place_agent(1, {5, 5, 2});
    place_agent(2, {5, 5, STATE_UNINFECTED});  // tested after agent 1 went to 1
    pass();
    EXPECT_EQ(agent_state[0], STATE_NEWLY_INFECTED);
    EXPECT_EQ(agent_state[1], STATE_RECOVERED);
    EXPECT_EQ(agent_state[2], STATE_UNINFECTED);
}

TEST_F(StepPass, ContactIsTestedOnTheCellBeforeTheMove) {
    population = 2;
    place_agent(0, {5, 5, STATE_UNINFECTED, 1, 0});  // steps onto the infected cell
    place_agent(1, {6, 5, 100});
    pass();
    EXPECT_EQ(agent_state[0], STATE_UNINFECTED);
    pass();  // now it starts on (6,5): caught, and runs on
    EXPECT_EQ(agent_state[0], STATE_NEWLY_INFECTED);
    EXPECT_EQ(agent_x[0], 7);
}

TEST_F(StepPass, WallsPutTheAgentOnTheWallCellAndReverseTheStep) {
    struct Case {
        int16_t field;
        Agent before;
        Agent after;
    };
    const Case cases[] = {
        {160, {159, 80, 128, 1, 0}, {159, 80, 128, -1, 0}},
        {160, {0, 80, 128, -1, 1}, {0, 81, 128, 1, 1}},
        {160, {80, 0, 128, 0, -1}, {80, 0, 128, 0, 1}},
        {160, {159, 159, 128, 1, 1}, {159, 159, 128, -1, -1}},  // a corner reverses both
        {160, {0, 0, 128, -1, -1}, {0, 0, 128, 1, 1}},
        // after a shrink, beyond the walls: reversed whatever the sign
        {40, {100, 100, 128, 1, 0}, {39, 39, 128, -1, 0}},      // standing on y stays standing
        {40, {60, 10, 128, -1, 0}, {39, 10, 128, 1, 0}},
        {40, {10, 60, 128, 0, -1}, {10, 39, 128, 0, 1}},
        {40, {45, 45, 128, 0, 0}, {39, 39, 128, 0, 0}},
    };
    population = 1;
    for (const Case& c : cases) {
        field_width = field_height = c.field;
        place_agent(0, c.before);
        pass();
        EXPECT_EQ(agent_x[0], c.after.x) << c.before.x << ',' << c.before.y;
        EXPECT_EQ(agent_y[0], c.after.y) << c.before.x << ',' << c.before.y;
        EXPECT_EQ(agent_dx[0], c.after.dx) << c.before.x << ',' << c.before.y;
        EXPECT_EQ(agent_dy[0], c.after.dy) << c.before.x << ',' << c.before.y;
    }
}

TEST_F(StepPass, ARecoveredAgentThatStandsGetsAStepAndMovesFromTheNext) {
    restriction_ratio = 25;  // agent 1 would not move by the rule
    isolation_on = 1;
    population = 2;
    place_agent(1, {50, 50, STATE_RECOVERED});
    pass();
    EXPECT_EQ(agent_x[1], 50);
    EXPECT_EQ(agent_y[1], 50);
    ASSERT_TRUE(agent_dx[1] != 0 || agent_dy[1] != 0);
    const int16_t dx = agent_dx[1];
    const int16_t dy = agent_dy[1];
    pass();
    EXPECT_EQ(agent_x[1], 50 + dx);
    EXPECT_EQ(agent_y[1], 50 + dy);
}

TEST_F(StepPass, IsolationStopsANewlyInfectedAgentAfterTheMoveOfItsStep) {
    for (int isolation : {0, 1, -1}) {
        isolation_on = static_cast<int16_t>(isolation);
        population = 2;
        place_agent(0, {5, 5, 127});
        place_agent(1, {5, 5, STATE_UNINFECTED, 1, 1});
        pass();
        EXPECT_EQ(agent_state[1], STATE_NEWLY_INFECTED);
        EXPECT_EQ(agent_x[1], 6) << isolation;
        EXPECT_EQ(agent_y[1], 6) << isolation;
        const bool stopped = agent_dx[1] == 0 && agent_dy[1] == 0;
        EXPECT_EQ(stopped, isolation != 0) << isolation;
    }
    // An agent already infected keeps its step under isolation.
    isolation_on = 1;
    place_agent(0, {5, 5, 90, 1, 0});
    pass();
    EXPECT_EQ(agent_dx[0], 1);
}

TEST_F(StepPass, TheStateCountsDownAndTheDotTakesItsColour) {
    population = 3;
    place_agent(0, {10, 10, 127, 1, 0});
    place_agent(1, {20, 20, 2, 0, 1});
    place_agent(2, {30, 30, STATE_UNINFECTED});
    for (int16_t i = 0; i < 3; ++i) put_field_dot(static_cast<uint16_t>(agent_x[i]),
                                                  static_cast<uint16_t>(agent_y[i]), 77);
    pass();
    EXPECT_EQ(agent_state[0], 126);
    EXPECT_EQ(agent_state[1], STATE_RECOVERED);
    EXPECT_EQ(agent_state[2], STATE_UNINFECTED);
    EXPECT_EQ(cell_colour(10, 10), 0);  // erased
    EXPECT_EQ(cell_colour(11, 10), 126);
    EXPECT_EQ(cell_colour(20, 20), 0);
    EXPECT_EQ(cell_colour(20, 21), STATE_RECOVERED);
    EXPECT_EQ(cell_colour(30, 30), STATE_UNINFECTED);
}

TEST_F(StepPass, AnAgentInfectedAtStepTRecoversAfterStepTPlus126) {
    population = 1;
    place_agent(0, {10, 10, STATE_NEWLY_INFECTED});
    for (int k = 1; k <= 125; ++k) pass();
    EXPECT_EQ(agent_state[0], 2);
    pass();
    EXPECT_EQ(agent_state[0], STATE_RECOVERED);
    pass();
    EXPECT_EQ(agent_state[0], STATE_RECOVERED);
}

TEST_F(StepPass, EachInfectionByContactClicksOnceWhenClicksAreOn) {
    for (int click : {0, 1, -1}) {
        click_on = static_cast<int16_t>(click);
        population = 5;
        place_agent(0, {5, 5, 100});
        place_agent(1, {5, 5, STATE_UNINFECTED});
        place_agent(2, {5, 5, STATE_UNINFECTED});
        place_agent(3, {5, 5, STATE_RECOVERED});
        place_agent(4, {9, 9, STATE_UNINFECTED});
        start_trace();
        pass();
        stop_trace();
        const auto clicks = std::count_if(trace.begin(), trace.end(), [](const std::string& l) {
            return l.rfind("int 18 ax=1700", 0) == 0;
        });
        EXPECT_EQ(clicks, click != 0 ? 2 : 0) << click;
    }
}

TEST_F(StepPass, DotsOfAgentsBeyondThePopulationStay) {
    population = 1;
    place_agent(0, {10, 10, STATE_UNINFECTED, 1, 0});
    place_agent(1, {40, 40, 127, 1, 0});
    put_field_dot(40, 40, 127);
    pass();
    EXPECT_EQ(agent_x[1], 40);
    EXPECT_EQ(cell_colour(40, 40), 127);
}

class StepLoop : public SimTest {
protected:
    // Four infected agents on one cell, running right.
    void SetUp() override {
        SimTest::SetUp();
        population = 4;
        for (int16_t i = 0; i < 4; ++i) place_agent(i, {10, 10, 100, 1, 0});
    }
    // ESC at the key poll of step n: steps 0 to n - 1 run whole.
    void esc_at_step(uint32_t n) { host.timed_keys.emplace(n + 1, 0x001B); }
};

TEST_F(StepLoop, EscEndsTheRunBeforeTheStepsChartAndMoves) {
    esc_at_step(0);
    EXPECT_EQ(run_simulation(), 255);
    EXPECT_EQ(agent_x[0], 10);
    EXPECT_EQ(agent_state[0], 100);
    EXPECT_EQ(std::string(status_line), "");  // no chart step yet
}

TEST_F(StepLoop, KeysThenChartThenAgentsAndTwoStepsPerColumn) {
    esc_at_step(7);
    EXPECT_EQ(run_simulation(), 255);
    EXPECT_EQ(agent_x[0], 17);
    EXPECT_EQ(agent_state[0], 93);
    // Step 6, column 3, is the first of date 1; the census saw 4 infected.
    EXPECT_NE(std::string(status_line).find("DATE   1"), std::string::npos) << status_line;
    EXPECT_EQ(infected_history[3], 4);
    EXPECT_EQ(infected_history[4], 0);
}

TEST_F(StepLoop, TheRunEndsByItselfWhenOneInfectedIsLeft) {
    population = 3;
    place_agent(0, {10, 10, 2});
    place_agent(1, {20, 20, 3});
    place_agent(2, {30, 30, STATE_UNINFECTED});
    // Step 0 counts 2 infected; step 1 counts 1 and ends with the
    // uninfected count before anyone moves.
    EXPECT_EQ(run_simulation(), 1);
    EXPECT_EQ(agent_state[1], 2);
    EXPECT_EQ(host.last_sense, 2u);
}

}  // namespace

// The direction rules of the straight-line edition: which agents draw a
// step, what the others keep, and how many random numbers each rule takes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "sim/sim.h"
#include "tests/row_name.h"
#include "tests/sim_fixture.h"

namespace {

using fgtest::DirectionExpectation;
using fgtest::Others;

struct RuleCase {
    const char* name;
    void (*rule)();
    int16_t ratio;
    int16_t isolation;
    DirectionExpectation expected;
};
void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

// Agents 2, 3 and 5 are infected, 1 and 6 recovered, 0, 4 and 7 uninfected.
const RuleCase kRuleCases[] = {
    {"assign_everyone_moves_at_ratio_1", assign_directions, 1, 0,
     {{}, {0, 1, 2, 3, 4, 5, 6, 7}, Others::Stand}},
    {"assign_isolation_stops_every_infected", assign_directions, 1, 1,
     {{}, {0, 1, 4, 6, 7}, Others::Stand}},
    {"assign_negative_isolation_counts_as_on", assign_directions, 1, -1,
     {{}, {0, 1, 4, 6, 7}, Others::Stand}},
    {"assign_multiples_of_ratio", assign_directions, 2, 0,
     {{}, {0, 2, 4, 6}, Others::Stand}},
    {"assign_multiples_of_ratio_isolated", assign_directions, 2, 1,
     {{}, {0, 4, 6}, Others::Stand}},
    {"refresh_everyone_at_ratio_1", refresh_directions, 1, 1,
     {{}, {0, 1, 2, 3, 4, 5, 6, 7}, Others::KeepVertical}},
    {"refresh_isolated_multiples_draw", refresh_directions, 3, 1,
     {{}, {0, 3, 6}, Others::KeepVertical}},
    {"refresh_every_infected_draws_without_isolation", refresh_directions, 3, 0,
     {{}, {0, 2, 3, 5, 6}, Others::KeepVertical}},
    {"uninfected_first_pass_only_on_state_128", assign_directions_uninfected, 2, 0,
     {{0, 4}, {0, 2, 4, 6}, Others::Stand}},
    {"uninfected_first_pass_then_isolated_rule", assign_directions_uninfected, 3, 1,
     {{0}, {0, 6}, Others::Stand}},
};

class DirectionRuleTest : public fgtest::SimParamTest<RuleCase> {};

TEST_P(DirectionRuleTest, StepsAndDraws) {
    const RuleCase& c = GetParam();
    fgtest::set_mixed_agents();
    restriction_ratio = c.ratio;
    isolation_on = c.isolation;
    fgtest::expect_directions(c.rule, c.expected, 1234);
}

INSTANTIATE_TEST_SUITE_P(Rules, DirectionRuleTest, ::testing::ValuesIn(kRuleCases), fgtest::RowName());

class DirectionTest : public fgtest::SimTest {};

// Where no agent is uninfected, the first pass draws nothing.
TEST_F(DirectionTest, UninfectedRuleWithoutUninfectedIsTheMovesRule) {
    population = 300;
    restriction_ratio = 2;
    isolation_on = 0;
    for (int i = 0; i < population; ++i) {
        agent_state[i] = i % 3 == 0 ? STATE_RECOVERED : static_cast<uint8_t>(2 + i % 126);
    }
    std::vector<int16_t> even;
    for (int16_t i = 0; i < population; i = static_cast<int16_t>(i + 2)) even.push_back(i);
    fgtest::expect_directions(assign_directions_uninfected, {{}, even, Others::Stand}, 99);
}

// A recovered agent that BS makes uninfected and that the rule does not
// move keeps its vertical step, so it goes on moving along y.
TEST_F(DirectionTest, RefreshLeavesVerticalMoverMoving) {
    fgtest::set_mixed_agents();
    restriction_ratio = 5;
    swap_uninfected_recovered();
    ASSERT_EQ(agent_state[6], STATE_UNINFECTED);
    std::srand(7);
    refresh_directions();
    EXPECT_EQ(agent_dx[6], 0);
    EXPECT_EQ(agent_dy[6], 1);
}

// Over a whole population the rules draw only what the movers need.
TEST_F(DirectionTest, LargePopulationDrawsPerMover) {
    population = MAX_AGENTS;
    restriction_ratio = 7;
    isolation_on = 1;
    std::vector<int16_t> movers;
    for (int32_t i = 0; i < MAX_AGENTS; ++i) {
        agent_state[i] = i % 2 == 0 ? STATE_UNINFECTED : STATE_NEWLY_INFECTED;
        if (i % 7 == 0 && i % 2 == 0) movers.push_back(static_cast<int16_t>(i));
    }
    fgtest::expect_directions(assign_directions, {{}, movers, Others::Stand}, 5);
}

}  // namespace

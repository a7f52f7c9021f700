// The direction rules in the random-walk edition: the first pass of
// assign_directions_uninfected visits every agent but the recovered, so it
// draws for the infected agents too, which the straight-line edition skips.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "sim/sim.h"
#include "tests/row_name.h"
#include "tests/sim_fixture.h"

namespace {

using fgtest::DirectionExpectation;
using fgtest::Others;

struct UninfectedCase {
    const char* name;
    int16_t ratio;
    int16_t isolation;
    DirectionExpectation expected;
};
void PrintTo(const UninfectedCase& c, std::ostream* os) { *os << c.name; }

// Agents 2, 3 and 5 are infected, 1 and 6 recovered, 0, 4 and 7 uninfected;
// the straight-line edition's first pass would draw for 0 and 4 only (N 2)
// or 0 only (N 3).
const UninfectedCase kCases[] = {
    {"infected_multiple_draws_in_first_pass", 2, 0, {{0, 2, 4}, {0, 2, 4, 6}, Others::Stand}},
    {"whatever_isolation_says", 3, 1, {{0, 3}, {0, 6}, Others::Stand}},
};

class RandomWalkDirections : public fgtest::SimParamTest<UninfectedCase> {};

TEST_P(RandomWalkDirections, FirstPassVisitsAllButRecovered) {
    const UninfectedCase& c = GetParam();
    fgtest::set_mixed_agents();
    restriction_ratio = c.ratio;
    isolation_on = c.isolation;
    fgtest::expect_directions(assign_directions_uninfected, c.expected, 31);
}

INSTANTIATE_TEST_SUITE_P(Cases, RandomWalkDirections, ::testing::ValuesIn(kCases), fgtest::RowName());

class RandomWalkDirectionTest : public fgtest::SimTest {};

// With every agent infected and isolated, the straight-line edition's rule
// draws nothing at all; here each agent takes two or four draws.
TEST_F(RandomWalkDirectionTest, EveryInfectedAgentDrawsInTheFirstPass) {
    population = 200;
    isolation_on = 1;
    std::vector<int16_t> all;
    for (int16_t i = 0; i < population; ++i) {
        agent_state[i] = static_cast<uint8_t>(2 + i % 126);
        all.push_back(i);
    }
    fgtest::expect_directions(assign_directions_uninfected, {all, {}, Others::Stand}, 8);
}

// The rules the editions share are unchanged.
TEST_F(RandomWalkDirectionTest, SharedRulesAsInTheStraightEdition) {
    fgtest::set_mixed_agents();
    restriction_ratio = 3;
    isolation_on = 0;
    fgtest::expect_directions(refresh_directions, {{}, {0, 2, 3, 5, 6}, Others::KeepVertical}, 2);
    fgtest::set_mixed_agents();
    fgtest::expect_directions(assign_directions, {{}, {0, 3, 6}, Others::Stand}, 2);
}

}  // namespace

// The random-walk step loop: the moves rule at every step, two draws per
// mover, the walls for movers and non-movers, isolation that keeps a newly
// infected agent on its old cell, and the click per infection.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "sim/contact_index.h"
#include "sim/sim.h"
#include "tests/row_name.h"
#include "tests/sim_fixture.h"

namespace {

using fgtest::place_agent;

// A pass as the step loop makes it, on the store as the test left it.
void pass() {
    sync_contact_index();
    for (int16_t i = 0; i < population; ++i) update_random_walk_agent(i);
}

// A mover's step from its two draws, x first; (0, 0) stays.
struct Offset {
    int16_t dx, dy;
};
Offset next_offset() {
    const int dx = std::rand() % 3 - 1;
    const int dy = std::rand() % 3 - 1;
    return {static_cast<int16_t>(dx), static_cast<int16_t>(dy)};
}

uint32_t clicks(const fgtest::RecordingHost& host) {
    return static_cast<uint32_t>(std::count_if(host.beeps.begin(), host.beeps.end(),
        [](const fgtest::BeeperEvent& e) { return e.on && e.divisor == 4916; }));
}

// ---- The moves rule at every step -----------------------------------------------

struct MovesCase {
    const char* name;
    int16_t ratio;
    int16_t isolation;
    std::vector<int16_t> movers;
};
void PrintTo(const MovesCase& c, std::ostream* os) { *os << c.name; }

// Agents 2 and 4 are infected, 1 and 5 recovered, 0 and 3 uninfected, each
// on a cell of its own.
const MovesCase kMovesCases[] = {
    {"ratio_1_isolation_on", 1, 1, {0, 1, 3, 5}},
    {"ratio_1_isolation_off", 1, 0, {0, 1, 2, 3, 4, 5}},
    {"ratio_3_only_multiples_in_any_state", 3, 0, {0, 3}},
    {"ratio_2_isolated_multiple_stands", 2, 1, {0}},
    {"ratio_25_agent_0_always_moves", 25, 0, {0}},
};

class RandomWalkMoves : public fgtest::SimParamTest<MovesCase> {};

TEST_P(RandomWalkMoves, MoversDrawTwiceAndOthersStand) {
    const MovesCase& c = GetParam();
    constexpr uint8_t states[] = {128, 1, 100, 128, 50, 1};
    population = 6;
    restriction_ratio = c.ratio;
    isolation_on = c.isolation;
    for (int16_t i = 0; i < 6; ++i) place_agent(i, static_cast<int16_t>(20 + 10 * i), 40, states[i], 1, 1);

    constexpr unsigned kSeed = 77;
    std::srand(kSeed);
    std::vector<Offset> offsets;
    for (std::size_t k = 0; k < c.movers.size(); ++k) offsets.push_back(next_offset());

    std::srand(kSeed);
    pass();
    EXPECT_EQ(fgtest::draws_since(kSeed), static_cast<int>(2 * c.movers.size()));

    std::size_t next = 0;
    for (int16_t i = 0; i < 6; ++i) {
        Offset o{0, 0};
        if (next < c.movers.size() && c.movers[next] == i) o = offsets[next++];
        EXPECT_EQ(agent_x[i], 20 + 10 * i + o.dx) << "agent " << i;
        EXPECT_EQ(agent_y[i], 40 + o.dy) << "agent " << i;
        // The stored steps play no part and are left alone.
        EXPECT_EQ(agent_dx[i], 1);
        EXPECT_EQ(agent_dy[i], 1);
    }
    EXPECT_EQ(agent_state[1], STATE_RECOVERED);
    EXPECT_EQ(agent_state[2], 99);
    EXPECT_EQ(agent_state[4], 49);
    EXPECT_EQ(fgtest::cell_colour(agent_x[2], agent_y[2]), 99);
}

INSTANTIATE_TEST_SUITE_P(Rules, RandomWalkMoves, ::testing::ValuesIn(kMovesCases), fgtest::RowName());

// ---- Isolation ---------------------------------------------------------------------

class RandomWalkStep : public fgtest::SimTest {
protected:
    // A seed whose first two draws move on both axes.
    static unsigned seed_with_a_move() {
        for (unsigned seed = 1;; ++seed) {
            std::srand(seed);
            const Offset o = next_offset();
            if (o.dx != 0 && o.dy != 0) return seed;
        }
    }
    // A seed whose first two draws give this step.
    static unsigned seed_for(Offset step) {
        for (unsigned seed = 1;; ++seed) {
            std::srand(seed);
            const Offset o = next_offset();
            if (o.dx == step.dx && o.dy == step.dy) return seed;
        }
    }
};

// Agent 0 (uninfected) shares agent 1's cell; agent 1 is infected.
TEST_F(RandomWalkStep, IsolationKeepsTheNewlyInfectedOnItsOldCell) {
    population = 2;
    isolation_on = 1;
    place_agent(0, 50, 50, STATE_UNINFECTED);
    place_agent(1, 50, 50, 120);
    const unsigned seed = seed_with_a_move();
    std::srand(seed);
    pass();
    EXPECT_EQ(fgtest::draws_since(seed), 2) << "the new agent drew its move";
    EXPECT_EQ(agent_state[0], STATE_NEWLY_INFECTED);
    EXPECT_EQ(agent_x[0], 50);
    EXPECT_EQ(agent_y[0], 50);
    EXPECT_EQ(fgtest::cell_colour(50, 50), 119);  // agent 1 drawn last

    // It stands, and draws nothing, until it has recovered.
    for (int step = 0; step < 126; ++step) {
        std::srand(seed);
        update_random_walk_agent(0);
        ASSERT_EQ(fgtest::draws_since(seed), 0) << "step " << step;
        ASSERT_EQ(agent_x[0], 50);
        ASSERT_EQ(agent_y[0], 50);
    }
    EXPECT_EQ(agent_state[0], STATE_RECOVERED);
    std::srand(seed);
    update_random_walk_agent(0);
    EXPECT_EQ(fgtest::draws_since(seed), 2) << "recovered, it moves again";
}

TEST_F(RandomWalkStep, WithoutIsolationTheNewlyInfectedKeepsItsMove) {
    population = 2;
    place_agent(0, 50, 50, STATE_UNINFECTED);
    place_agent(1, 50, 50, 120);
    const unsigned seed = seed_with_a_move();
    std::srand(seed);
    const Offset o = next_offset();
    std::srand(seed);
    sync_contact_index();
    update_random_walk_agent(0);
    EXPECT_EQ(agent_state[0], STATE_NEWLY_INFECTED);
    EXPECT_EQ(agent_x[0], 50 + o.dx);
    EXPECT_EQ(agent_y[0], 50 + o.dy);
    EXPECT_EQ(fgtest::cell_colour(agent_x[0], agent_y[0]), 127);
    EXPECT_EQ(fgtest::cell_colour(50, 50), 0) << "the old dot is erased";
}

// ---- Walls -------------------------------------------------------------------------

// A mover on an edge or a corner that draws a step out of the field stays
// on the wall cell along that axis and still moves along the other.
TEST_F(RandomWalkStep, AMoverOnTheEdgeStaysOnTheField) {
    struct Case {
        int16_t x, y;  // before
        Offset step;   // what its two draws give
        int16_t to_x, to_y;
    };
    const Case cases[] = {
        {0, 80, {-1, 0}, 0, 80},     {0, 80, {-1, 1}, 0, 81},     {0, 80, {1, -1}, 1, 79},
        {159, 80, {1, 1}, 159, 81},  {159, 80, {-1, 0}, 158, 80}, {80, 0, {1, -1}, 81, 0},
        {80, 159, {-1, 1}, 79, 159}, {0, 0, {-1, -1}, 0, 0},      {159, 159, {1, 1}, 159, 159},
        {0, 159, {-1, 1}, 0, 159},   {0, 159, {1, -1}, 1, 158},   {159, 0, {1, -1}, 159, 0},
    };
    population = 1;
    for (const Case& c : cases) {
        place_agent(0, c.x, c.y, STATE_UNINFECTED);
        std::srand(seed_for(c.step));
        pass();
        EXPECT_EQ(agent_x[0], c.to_x) << c.x << "," << c.y << " by " << c.step.dx << "," << c.step.dy;
        EXPECT_EQ(agent_y[0], c.to_y) << c.x << "," << c.y << " by " << c.step.dx << "," << c.step.dy;
    }
}

// After the field shrinks, agents left outside land on the last column or
// row in the next pass, movers and non-movers alike.
TEST_F(RandomWalkStep, AfterAShrinkAgentsOutsideLandOnTheWall) {
    population = 4;
    restriction_ratio = 2;
    place_agent(0, 150, 155, STATE_UNINFECTED);  // mover
    place_agent(1, 150, 155, STATE_UNINFECTED);  // not a multiple of 2
    place_agent(2, 150, 20, STATE_RECOVERED);    // mover
    place_agent(3, 30, 145, STATE_RECOVERED);    // not a multiple of 2
    shrink_field();
    ASSERT_EQ(field_width, 140);
    std::srand(3);
    next_offset();  // agent 0's
    const Offset o2 = next_offset();
    std::srand(3);
    pass();
    EXPECT_EQ(agent_x[0], 139);
    EXPECT_EQ(agent_y[0], 139);
    EXPECT_EQ(agent_x[1], 139);
    EXPECT_EQ(agent_y[1], 139);
    EXPECT_EQ(agent_x[2], 139);
    EXPECT_EQ(agent_y[2], 20 + o2.dy);
    EXPECT_EQ(agent_x[3], 30);
    EXPECT_EQ(agent_y[3], 139);
}

// ---- Clicks ------------------------------------------------------------------------

// One click for each agent infected by contact; none for the agents that
// were infected already.
TEST_F(RandomWalkStep, OneClickPerInfection) {
    population = 6;
    click_on = 1;
    isolation_on = 1;  // nobody leaves the cell: the contacts are certain
    restriction_ratio = 7;
    place_agent(0, 20, 20, STATE_UNINFECTED);
    place_agent(1, 20, 20, STATE_UNINFECTED);
    place_agent(2, 30, 30, STATE_UNINFECTED);  // on a cell of its own
    place_agent(3, 20, 20, STATE_UNINFECTED);
    place_agent(4, 20, 20, STATE_RECOVERED);   // immune
    place_agent(5, 20, 20, 90);
    pass();
    EXPECT_EQ(clicks(host), 3u);
    EXPECT_EQ(agent_state[0], STATE_NEWLY_INFECTED);
    EXPECT_EQ(agent_state[1], STATE_NEWLY_INFECTED);
    EXPECT_EQ(agent_state[2], STATE_UNINFECTED);
    EXPECT_EQ(agent_state[3], STATE_NEWLY_INFECTED);
    EXPECT_EQ(agent_state[4], STATE_RECOVERED);
    // The next pass only counts down: no click.
    pass();
    EXPECT_EQ(clicks(host), 3u);
    EXPECT_EQ(agent_state[0], 126);
}

TEST_F(RandomWalkStep, NoClickWhenSwitchedOff) {
    population = 2;
    place_agent(0, 20, 20, STATE_UNINFECTED);
    place_agent(1, 20, 20, 90);
    pass();
    EXPECT_EQ(agent_state[0], STATE_NEWLY_INFECTED);
    EXPECT_EQ(clicks(host), 0u);
}

// Keys come before the chart, the chart before the agents; ESC ends the
// loop before either.
TEST_F(RandomWalkStep, EscEndsTheLoopBeforeAnyMove) {
    population = 2;
    place_agent(0, 20, 20, STATE_UNINFECTED);
    place_agent(1, 30, 30, 90);
    host.timed_keys.emplace(1, 0x001B);
    std::srand(5);
    EXPECT_EQ(run_simulation_random_walk(), 255);
    EXPECT_EQ(fgtest::draws_since(5), 0);
    EXPECT_EQ(agent_state[1], 90);
}

// The rule is applied at every step, so agents that the I key infects stand
// from that very step while isolation is on; the others walk on.
TEST_F(RandomWalkStep, AgentsInfectedByTheIKeyStandAtOnceWhenIsolated) {
    population = 16;
    isolation_on = 1;
    for (int16_t i = 0; i < 16; ++i) place_agent(i, static_cast<int16_t>(5 + 5 * i), 70, STATE_UNINFECTED);
    host.timed_keys.emplace(1, 0x1769);  // I at step 0's poll
    host.timed_keys.emplace(2, 0x001B);  // ESC at step 1's
    std::srand(12);
    EXPECT_EQ(run_simulation_random_walk(), 255);
    EXPECT_EQ(fgtest::draws_since(12), 2 * 14);
    for (int16_t i = 0; i < 2; ++i) {
        EXPECT_EQ(agent_state[i], 126) << i;
        EXPECT_EQ(agent_x[i], 5 + 5 * i) << i;
        EXPECT_EQ(agent_y[i], 70) << i;
    }
}

// A lone infected agent among uninfected ones ends the run by itself, with
// the uninfected count.
TEST_F(RandomWalkStep, TheRunEndsWhenAtMostOneIsInfected) {
    population = 5;
    place_agent(0, 20, 20, 90);
    EXPECT_EQ(run_simulation_random_walk(), 4);
}

}  // namespace

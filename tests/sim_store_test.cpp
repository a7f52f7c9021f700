// The population store at the start of a run: init_agents, the seeded
// agents, pick_direction and the moves rule.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "sim/sim.h"

namespace {

// Fills the global agent arrays from a known rand() seed and checks them by comparing whole
// copies, by replaying the generator and by testing ranges. The draw sequence is shared by all
// agents, so one draw added, dropped or moved shifts every value after it. The last two tests call
// pick_direction and agent_may_move directly, without the fixture.
struct Snapshot {
    std::vector<uint8_t> state;
    std::vector<int16_t> dx, dy, x, y;
};

Snapshot snapshot() {
    // Copies all MAX_AGENTS entries, so a later fill leaves the snapshot alone. The order must
    // match the members: dx, dy, x and y share a type, and a swap would still compile.
    return {{agent_state, agent_state + MAX_AGENTS},
            {agent_dx, agent_dx + MAX_AGENTS},
            {agent_dy, agent_dy + MAX_AGENTS},
            {agent_x, agent_x + MAX_AGENTS},
            {agent_y, agent_y + MAX_AGENTS}};
}

bool same(const Snapshot& a, const Snapshot& b) {
    return a.state == b.state && a.dx == b.dx && a.dy == b.dy && a.x == b.x && a.y == b.y;
}

class Store : public ::testing::Test {
protected:
    // These settings are globals that outlive a test, so each test starts from this set and
    // changes only what it needs.
    void SetUp() override {
        population = 2000;
        field_width = 160;
        field_height = 160;
        restriction_ratio = 1;
        isolation_on = 0;
    }
    void init(unsigned seed) {
        // Leftovers of an earlier fill must not survive.
        std::memset(agent_state, 0xAA, sizeof agent_state);
        // Gives each dx 0x5555 = 21845, so an agent meant to stand must have its step written as
        // zero, not just skipped.
        std::memset(agent_dx, 0x55, sizeof agent_dx);
        srand(seed);
        init_agents();
    }
};

TEST_F(Store, TheSameSeedFillsTheStoreIdentically) {
    init(1234);
    const Snapshot first = snapshot();
    init(1234);
    EXPECT_TRUE(same(first, snapshot()));
    init(1235);
    EXPECT_FALSE(same(first, snapshot()));

    // Another restriction: agent 1 takes no step draws, so the cells from
    // agent 2 on come from other draws; agent 0's cell and step do not.
    restriction_ratio = 2;
    init(1234);
    EXPECT_EQ(agent_x[0], first.x[0]);
    EXPECT_EQ(agent_y[0], first.y[0]);
    EXPECT_EQ(agent_dx[0], first.dx[0]);
    int moved = 0;
    // Agents 1 to 3 are placed again after the main fill, so counting starts at 4. Unrelated draws
    // give the same x about once in 160, which leaves the 96 agents well clear of 80.
    for (std::size_t i = 4; i < 100; ++i) moved += agent_x[i] != first.x[i] ? 1 : 0;
    EXPECT_GT(moved, 80);
}

TEST_F(Store, EveryEntryIsFilledOnTheFieldWithTheSeededAgentsInfected) {
    init(7);
    for (int16_t i = 0; i < MAX_AGENTS; ++i) {
        ASSERT_GE(agent_x[i], 0);
        ASSERT_LT(agent_x[i], 160);
        ASSERT_GE(agent_y[i], 0);
        ASSERT_LT(agent_y[i], 160);
        const uint8_t expected = i >= 1 && i <= 3 ? STATE_NEWLY_INFECTED : STATE_UNINFECTED;
        ASSERT_EQ(agent_state[i], expected) << i;
        ASSERT_TRUE(agent_dx[i] != 0 || agent_dy[i] != 0) << i;  // ratio 1: everyone moves
    }
}

TEST_F(Store, DrawsComeInTheOrderCellThenStepThenSeeds) {
    // Replay the generator by hand: x, y, then pick_direction's draws.
    init(99);
    // Reseeding after the fill restarts the sequence that init_agents consumed.
    srand(99);
    for (int16_t i = 0; i < MAX_AGENTS; ++i) {
        const int x = rand() % 160;
        const int y = rand() % 160;
        int dx = rand() % 3 - 1;
        int dy = rand() % 3 - 1;
        // A standing result costs two more draws, so an agent takes four or six; the replay must
        // branch alike to stay aligned.
        if (dx == 0 && dy == 0) {
            dx = (rand() % 2) * 2 - 1;
            dy = (rand() % 2) * 2 - 1;
        }
        // Skips only after drawing, since the replaced values still used up their place in the
        // sequence.
        if (i >= 1 && i <= 3) continue;  // replaced below
        ASSERT_EQ(agent_x[i], x) << i;
        ASSERT_EQ(agent_y[i], y) << i;
        ASSERT_EQ(agent_dx[i], dx) << i;
        ASSERT_EQ(agent_dy[i], dy) << i;
    }
    // No reseeding here: the seeded agents' draws follow directly after those of the last agent.
    for (int16_t i = 1; i <= 3; ++i) {
        EXPECT_EQ(agent_x[i], rand() % 160);
        EXPECT_EQ(agent_y[i], rand() % 160);
        int dx = rand() % 3 - 1;
        int dy = rand() % 3 - 1;
        if (dx == 0 && dy == 0) {
            dx = (rand() % 2) * 2 - 1;
            dy = (rand() % 2) * 2 - 1;
        }
        EXPECT_EQ(agent_dx[i], dx);
        EXPECT_EQ(agent_dy[i], dy);
    }
}

TEST_F(Store, Restriction25LeavesOnlyMultiplesOf25AndTheSeededAgentsMoving) {
    restriction_ratio = 25;
    isolation_on = 1;  // the seeded agents get a step all the same
    init(2024);
    for (int16_t i = 0; i < MAX_AGENTS; ++i) {
        const bool moves = agent_dx[i] != 0 || agent_dy[i] != 0;
        // Agent 0 counts as a multiple of 25.
        const bool should = i % 25 == 0 || (i >= 1 && i <= 3);
        ASSERT_EQ(moves, should) << i;
    }
    for (int16_t i = 1; i <= 3; ++i) EXPECT_EQ(agent_state[i], STATE_NEWLY_INFECTED);
}

TEST(PickDirection, NeverStandsAndFavoursTheDiagonals) {
    srand(5);
    int counts[3][3] = {};
    constexpr int kPicks = 90000;
    for (int n = 0; n < kPicks; ++n) {
        pick_direction(0);
        ASSERT_GE(agent_dx[0], -1);
        ASSERT_LE(agent_dx[0], 1);
        ASSERT_GE(agent_dy[0], -1);
        ASSERT_LE(agent_dy[0], 1);
        // Shifts steps -1..1 to indexes 0..2; the assertions above keep the indexes in bounds.
        ++counts[agent_dx[0] + 1][agent_dy[0] + 1];
    }
    EXPECT_EQ(counts[1][1], 0);
    // 1/9 = 10000 per axis step, 5/36 = 12500 per diagonal: far apart for
    // 90000 picks.
    for (int a = 0; a < 3; ++a) {
        for (int b = 0; b < 3; ++b) {
            if (a == 1 && b == 1) continue;
            const bool diagonal = a != 1 && b != 1;
            // A diagonal gets its direct 1/9 plus a quarter of the redrawn 1/9, which makes 5/36.
            // The tolerance of 600 is over five standard deviations (about 100) yet under half the
            // gap of 2500, so the two ranges can't overlap.
            EXPECT_NEAR(counts[a][b], diagonal ? 12500 : 10000, 600) << a << ',' << b;
        }
    }
}

TEST(MovesRule, MultiplesOfTheRatioMoveAndIsolationStopsTheInfected) {
    struct Case {
        int16_t agent;
        uint8_t state;
        int16_t ratio;
        int16_t isolation;
        int16_t moves;
    };
    // Agent 0 passes with any ratio because 0 % N is 0. Agent 50 passes the ratio of 25, so its
    // rows show isolation alone deciding; 51 fails the ratio even with isolation off.
    const Case cases[] = {
        {0, STATE_UNINFECTED, 25, 0, 1},   {0, STATE_UNINFECTED, 32767, 1, 1},
        {50, STATE_RECOVERED, 25, 1, 1},   {51, STATE_RECOVERED, 25, 0, 0},
        {7, STATE_UNINFECTED, 1, 1, 1},    {50, 127, 25, 0, 1},
        {50, 127, 25, 1, 0},               {50, 2, 25, -1, 0},  // any non-zero is on
        {51, 64, 25, 0, 0},
    };
    for (const Case& c : cases) {
        agent_state[c.agent] = c.state;
        restriction_ratio = c.ratio;
        isolation_on = c.isolation;
        EXPECT_EQ(agent_may_move(c.agent), c.moves)
            << c.agent << " state " << int{c.state} << " N " << c.ratio << " iso " << c.isolation;
    }
    // Without a fixture, the last row's ratio and isolation would carry over into later tests.
    restriction_ratio = 1;
    isolation_on = 0;
}

}  // namespace

// The contact test through the per-cell index, call by call against the
// all-pairs rule: on random crowded stores; within a pass while agents
// settle on new cells with new states; after key actions that write the
// store directly between passes; and after single writes anywhere in the
// store, which the sync between passes must find among the agents it
// trusts. Outside a pass each test syncs the index itself, as the step
// loop does before a pass.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "sim/contact_index.h"
#include "sim/sim.h"
#include "sim/step_loop.h"
#include "tests/contact_oracle.h"
#include "tests/sim_fixture.h"

namespace {

using fgtest::first_agent_off_the_rule;

using ContactIndex = fgtest::SimTest;

// Every state class, infected ones at both ends of their course.
constexpr uint8_t kStates[] = {STATE_UNINFECTED, STATE_UNINFECTED, STATE_RECOVERED, 127, 64, 2};

class Draws {
public:
    explicit Draws(unsigned seed) : gen_(seed) {}
    int16_t below(int n) { return static_cast<int16_t>(std::uniform_int_distribution<int>(0, n - 1)(gen_)); }
    uint8_t state() { return kStates[below(static_cast<int>(std::size(kStates)))]; }
    // A cell of the field or one beyond a wall, as after a shrink.
    int16_t coordinate(int16_t size) { return static_cast<int16_t>(below(size + 2) - 1); }

private:
    std::mt19937 gen_;
};

void fill_store(Draws& d, int16_t size) {
    for (int32_t i = 0; i < MAX_AGENTS; ++i) {
        agent_x[i] = d.coordinate(size);
        agent_y[i] = d.coordinate(size);
        agent_state[i] = d.state();
    }
}

// Crowded fields (the ring and the cells beyond the walls included), an
// agent alone on its cell in any state, agents beyond the population on the
// same cells: each sync sees the store as it stands.
TEST_F(ContactIndex, AgreesWithTheRuleOnRandomStores) {
    struct Case {
        int16_t field;
        int16_t live;
    };
    const Case cases[] = {{20, 3000}, {40, 1200}, {40, 3000}, {160, 2000}, {1280, 500}, {20, 1}};
    Draws d(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "field " << c.field << ", population " << c.live);
        field_width = field_height = c.field;
        population = c.live;
        fill_store(d, c.field);
        EXPECT_EQ(first_agent_off_the_rule(), -1);
    }
}

// A pass as the step loop makes it: each agent tested, then written back on
// a new cell with a new state; agents before it stand where they settled,
// agents after it where they were. Between passes the keys' actions write
// the store, the population and the field directly.
TEST_F(ContactIndex, AgreesWithinPassesAndAfterKeyActions) {
    void (*const actions[])() = {grow_population, shrink_population, infect_first_eighth,
                                 swap_uninfected_recovered, scatter_even_agents, shrink_field,
                                 grow_field};
    Draws d(9);
    field_width = field_height = 20;
    population = 1500;
    population_step = 700;
    fill_store(d, 20);
    for (int pass = 0; pass < 40; ++pass) {
        SCOPED_TRACE(testing::Message() << "pass " << pass << ", population " << population);
        sync_contact_index();
        for (int16_t i = 0; i < population; ++i) {
            ASSERT_EQ(test_contact(i), test_contact_all_pairs(i)) << "agent " << i;
            settle_agent(i, d.coordinate(field_width), d.coordinate(field_height), d.state());
        }
        actions[d.below(static_cast<int>(std::size(actions)))]();
    }
}

// ---- The sync between passes ----------------------------------------------------

constexpr int16_t kField = 12;   // cells 1 to 10 inside the ring
constexpr int16_t kLive = 2000;  // several sync blocks and a part block
constexpr uint8_t kInfected = 90;

// Agent i on cell (1 + i % 10, 1 + i / 10 % 10): 20 agents on each inner
// cell. A pass settles every agent where it stands, uninfected but for
// `infected` (none when negative).
void pass_with_one_infected(int16_t infected) {
    sync_contact_index();
    for (int16_t i = 0; i < population; ++i) {
        settle_agent(i, static_cast<int16_t>(1 + i % 10), static_cast<int16_t>(1 + i / 10 % 10),
                     i == infected ? kInfected : STATE_UNINFECTED);
    }
}

// One byte or word of one agent written after a pass, at the ends of the
// store and of a block: the next sync sees it on both cells.
TEST_F(ContactIndex, SyncSeesOneWriteAnywhereAfterAPass) {
    enum class Write { MoveX, MoveY, Infect, Recover };
    const int16_t agents[] = {0, 255, 256, 257, 1023, 1999};
    const Write writes[] = {Write::MoveX, Write::MoveY, Write::Infect, Write::Recover};
    field_width = field_height = kField;
    population = kLive;
    for (const int16_t k : agents) {
        for (const Write w : writes) {
            SCOPED_TRACE(testing::Message() << "agent " << k << ", write " << static_cast<int>(w));
            pass_with_one_infected(w == Write::Infect ? int16_t{-1} : k);
            switch (w) {
                case Write::MoveX: agent_x[k] = static_cast<int16_t>(agent_x[k] % 10 + 1); break;
                case Write::MoveY: agent_y[k] = static_cast<int16_t>(agent_y[k] % 10 + 1); break;
                case Write::Infect: agent_state[k] = kInfected; break;
                case Write::Recover: agent_state[k] = STATE_RECOVERED; break;
            }
            EXPECT_EQ(first_agent_off_the_rule(), -1);
        }
    }
}

// Infected agents beyond a cut population stop counting at the next sync,
// whatever is written to them there, and count again from their cells once
// the population grows past them.
TEST_F(ContactIndex, SyncCountsAgentsBeyondThePopulationOnlyOnceItGrowsPastThem) {
    field_width = field_height = kField;
    population = kLive;
    pass_with_one_infected(700);
    agent_state[1500] = kInfected;
    EXPECT_EQ(first_agent_off_the_rule(), -1);
    population = 600;
    EXPECT_EQ(first_agent_off_the_rule(), -1);
    agent_x[700] = static_cast<int16_t>(agent_x[700] % 10 + 1);
    agent_state[1600] = kInfected;
    pass_with_one_infected(-1);
    population = kLive;
    EXPECT_EQ(first_agent_off_the_rule(), -1);
}

}  // namespace

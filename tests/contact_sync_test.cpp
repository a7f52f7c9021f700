// The contact index's sync between passes: it trusts the agents whose cell
// and state still read as they were counted and recounts the rest, so a
// single write anywhere in the store, or a settle beyond the population,
// must still reach the contact test.
#include <gtest/gtest.h>

#include <cstdint>

#include "sim/contact_index.h"
#include "sim/sim.h"
#include "sim/step_loop.h"
#include "tests/contact_oracle.h"
#include "tests/sim_fixture.h"

namespace {

using ContactSync = fgtest::SimTest;

constexpr int16_t kField = 12;   // cells 1 to 10 inside the ring
constexpr int16_t kLive = 2000;  // several sync blocks and a part block
constexpr uint8_t kInfected = 90;

// Agent i on cell (1 + i % 10, 1 + i / 10 % 10): 20 agents on each inner
// cell. A pass settles every agent where it stands, uninfected but for
// `infected` (none when negative).
void pass_with_one_infected(int16_t infected) {
    begin_contact_pass();
    for (int16_t i = 0; i < population; ++i) {
        settle_agent(i, static_cast<int16_t>(1 + i % 10), static_cast<int16_t>(1 + i / 10 % 10),
                     i == infected ? kInfected : STATE_UNINFECTED);
    }
    end_contact_pass();
}

void expect_every_live_agent_agrees() {
    for (int16_t i = 0; i < population; ++i) {
        ASSERT_EQ(test_contact(i), test_contact_all_pairs(i)) << "agent " << i;
    }
}

// One byte or word of one agent written after a pass, at the ends of the
// store and of a block: the next contact test sees it on both cells.
TEST_F(ContactSync, SeesOneWriteAnywhereAfterAPass) {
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
            expect_every_live_agent_agrees();
        }
    }
}

// An agent settled while it is beyond the population is counted nowhere;
// when the population grows past it again it counts from its cell.
TEST_F(ContactSync, CountsAgainAnAgentSettledBeyondThePopulation) {
    field_width = field_height = kField;
    population = kLive;
    pass_with_one_infected(-1);
    agent_state[700] = kInfected;
    agent_state[1500] = kInfected;
    expect_every_live_agent_agrees();
    // A test may settle agents the population has left behind.
    population = 600;
    settle_contact_index(700);
    settle_contact_index(1500);
    population = kLive;
    expect_every_live_agent_agrees();
}

}  // namespace

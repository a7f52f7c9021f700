// The contact test through the per-cell index, call by call against the
// all-pairs rule: on random crowded stores, within a pass while agents
// settle on new cells with new states, and after key actions that write
// the store directly between passes.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "sim/contact_index.h"
#include "sim/sim.h"
#include "sim/step_loop.h"
#include "tests/contact_oracle.h"
#include "tests/sim_fixture.h"

namespace {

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

void expect_every_live_agent_agrees() {
    for (int16_t i = 0; i < population; ++i) {
        ASSERT_EQ(test_contact(i), test_contact_all_pairs(i)) << "agent " << i;
    }
}

// Crowded fields (the ring and the cells beyond the walls included), an
// agent alone on its cell in any state, agents beyond the population on the
// same cells: outside a pass each call sees the store as it stands.
TEST_F(ContactIndex, AgreesWithTheRuleOnRandomStores) {
    struct Case {
        int16_t field;
        int16_t live;
    };
    const Case cases[] = {{20, 3000}, {40, 1200}, {160, 2000}, {1280, 500}, {20, 1}};
    Draws d(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "field " << c.field << ", population " << c.live);
        field_width = field_height = c.field;
        population = c.live;
        fill_store(d, c.field);
        expect_every_live_agent_agrees();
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
        begin_contact_pass();
        for (int16_t i = 0; i < population; ++i) {
            ASSERT_EQ(test_contact(i), test_contact_all_pairs(i)) << "agent " << i;
            settle_agent(i, d.coordinate(field_width), d.coordinate(field_height), d.state());
        }
        end_contact_pass();
        actions[d.below(static_cast<int>(std::size(actions)))]();
    }
}

}  // namespace

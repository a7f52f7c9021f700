#include "fuzz/sim_checks.h"

#include <algorithm>
#include <cstdlib>

#include "fuzz/first_step.h"
#include "host/keys.h"
#include "sim/contact_index.h"
#include "sim/sim.h"
#include "tests/contact_oracle.h"

namespace fuzz {

namespace {

constexpr int16_t kAllPairsUpTo = 128;  // live agents checked against the rule

uint32_t repeat_of(uint8_t r) { return r < 0xF0 ? r + 1u : (r - 0xEFu) * 4096u; }

// A byte below F0h: 1 + the byte modulo `small`; else 1 to 32,767 from the
// next 16 bits.
int16_t small_or_any(Bytes& in, unsigned small) {
    const uint8_t b = in.u8();
    const unsigned v = b < 0xF0 ? b % small : in.u16() % 32767u;
    return static_cast<int16_t>(1 + v);
}

// The dialogue's limit of the isolation and click answers.
int16_t on_off(uint16_t answer) {
    const auto v = static_cast<int16_t>(answer);
    return v > 1 ? int16_t{1} : v;
}

}  // namespace

Start start_run(Bytes& in) {
    const int16_t ratio = small_or_any(in, kDialogueRatios);
    restore_first_step(std::min(ratio, kDialogueRatios));
    restriction_ratio = ratio;
    Start s;
    s.population_step = static_cast<int16_t>(10 + in.u8() % 91);
    population_step = s.population_step;
    population = small_or_any(in, 240);
    const uint8_t field = in.u8();
    field_width = static_cast<int16_t>(20 * (1 + (field < 0xF0 ? field % 16 : in.u8() % 64)));
    field_height = field_width;
    isolation_on = on_off(in.u16());
    click_on = on_off(in.u16());
    std::srand(in.u16());
    s.steps = repeat_of(in.u8());
    return s;
}

Command next_command(Bytes& in) {
    Command c;
    const uint8_t pick = in.u8();
    if (pick >= 0xE0) {
        c.key = true;
        c.key_data = in.u16();
    } else if (pick % 16 != 0) {
        c.key = true;
        c.key_data = host::kNamedKeys[pick % 16].key_data;
    }
    c.repeat = repeat_of(in.u8());
    return c;
}

uint64_t key_work(uint16_t key_data) {
    const auto pop = static_cast<uint64_t>(population > 0 ? population : 0);
    switch (key_data >> 8) {
    case 0x13: return static_cast<uint64_t>(field_width) * static_cast<uint64_t>(field_height);  // R
    case 0x3E: return 200000;  // HOME clears ten banks
    case 0x38: return MAX_AGENTS;  // INS resets every agent above the population
    default: return 300 + pop;
    }
}

uint64_t step_work() {
    // The settings and the status line as text, the census, the bar.
    const auto pop = static_cast<uint64_t>(population > 0 ? population : 0);
    return 1000 + pop;
}

uint64_t pass_work() {
    // The contact test finds a cell's infected agents through its index; up
    // to kAllPairsUpTo agents the rule compares each with every other.
    const auto pop = static_cast<uint64_t>(population > 0 ? population : 0);
    return 300 * pop + (population <= kAllPairsUpTo ? pop * pop : 0);
}

void check_settings(int16_t first_step) {
    if (population < 1 || population > MAX_AGENTS) fail("population %d", population);
    if (population_step != first_step) fail("population_step changed to %d", population_step);
    if (field_width != field_height || field_width < 20 || field_width > 1280 || field_width % 20 != 0) {
        fail("field %d x %d", field_width, field_height);
    }
    if (restriction_ratio < 1) fail("restriction_ratio %d", restriction_ratio);
}

void check_agents(int32_t count, bool in_field) {
    for (int32_t i = 0; i < count; ++i) {
        if (agent_state[i] < 1 || agent_state[i] > 128) fail("agent %d in state %u", i, agent_state[i]);
        if (agent_dx[i] < -1 || agent_dx[i] > 1 || agent_dy[i] < -1 || agent_dy[i] > 1) {
            fail("agent %d with step (%d, %d)", i, agent_dx[i], agent_dy[i]);
        }
        if (in_field &&
            (agent_x[i] < 0 || agent_x[i] >= field_width || agent_y[i] < 0 || agent_y[i] >= field_height)) {
            fail("live agent %d on cell (%d, %d) of a %d-cell field", i, agent_x[i], agent_y[i], field_width);
        }
    }
}

}  // namespace fuzz

// In place of the program's contact test (sim/contact.cpp stays out of the
// link): every pass of a run target is checked.
int16_t test_contact(int16_t i) {
    const int16_t indexed = contact_through_index(i);
    if (population <= fuzz::kAllPairsUpTo) {
        const int16_t rule = test_contact_all_pairs(i);
        if (rule != indexed) fuzz::fail("contact of agent %d: index %d, rule %d", i, indexed, rule);
    }
    return indexed;
}

/*
 * Turns fuzzer bytes into held keys and checks the simulation's globals as a run goes on. The run
 * counts a command down step by step, adds the price of its key and of each pass to a work total
 * that ends the run, and checks settings before agents, because the population bounds the agent
 * loop. The contact check works inside a pass, hooked in through contact_reference.
 */
#include "fuzz/sim_checks.h"

#include "host/keys.h"
#include "sim/contact_index.h"
#include "sim/sim.h"
#include "tests/contact_oracle.h"

namespace fuzz {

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
    const uint8_t r = in.u8();
    // Never 0, so the run can count it down and take 0 as the sign to read the next command. EFh
    // gives 240, F0h 1 * 4096 and FFh 16 * 4096 = 65,536.
    c.repeat = r < 0xF0 ? r + 1u : (r - 0xEFu) * 4096u;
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

uint64_t pass_work() {
    // The contact test finds a cell's infected agents through its index.
    const auto pop = static_cast<uint64_t>(population > 0 ? population : 0);
    return 300 * pop;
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

int16_t checked_contact(int16_t i) {
    // Cleared for the call so that test_contact answers through its index instead of coming back
    // here; put back before the comparison, so that the next contact is checked too.
    contact_reference = nullptr;
    const int16_t indexed = test_contact(i);
    contact_reference = checked_contact;
    if (population <= 128) {
        const int16_t rule = test_contact_all_pairs(i);
        if (rule != indexed) fail("contact of agent %d: index %d, rule %d", i, indexed, rule);
    }
    return indexed;
}

int final_key_status(uint16_t key) {
    const auto character = static_cast<uint8_t>(key);
    const auto scan = static_cast<uint8_t>(key >> 8);
    uint16_t result = key;
    if (character == 0x3E) result = 0x3E;
    else if (scan == 0x3E) result = character;
    else if (scan == 0x1C) result = 0;
    // The zero test sees all 16 bits before the cut to a byte: 1C0Dh becomes 0 and gives 255,
    // while 0100h stays non-zero and gives 0.
    return result == 0 ? 255 : result & 0xFF;
}

}  // namespace fuzz

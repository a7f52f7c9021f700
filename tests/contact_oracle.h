// The contact test as its rule reads: agent i, strictly inside the field,
// against every other live agent. Slow (a pass costs population squared
// cell comparisons) and plain, written from the rule alone (infected means
// neither 128 nor 1): the oracle that the per-cell index must agree with,
// in the tests, the fuzz targets and the benchmarks.
#pragma once

#include <cstdint>

#include "sim/contact_index.h"
#include "sim/sim.h"

inline int16_t test_contact_all_pairs(int16_t i) {
    const uint8_t s = agent_state[i];
    const int16_t x = agent_x[i];
    const int16_t y = agent_y[i];
    if (x <= 0 || y <= 0 || x >= field_width - 1 || y >= field_height - 1) return s;
    for (int16_t j = 0; j < population; ++j) {
        const uint8_t other = agent_state[j];
        if (j != i && agent_x[j] == x && agent_y[j] == y && other != 128 && other != 1) return 127;
    }
    return s;
}

namespace fgtest {

// The first live agent whose contact test, on the store as it stands (the
// index synced with it first, as the step loop does before a pass), differs
// from the rule; -1 when every live agent agrees.
inline int32_t first_agent_off_the_rule() {
    sync_contact_index();
    for (int16_t i = 0; i < population; ++i) {
        if (test_contact(i) != test_contact_all_pairs(i)) return i;
    }
    return -1;
}

// Which rule test_contact follows in a program linked with
// tests/contact_oracle.cpp in place of the product's contact test: the
// index unless the program asks for the all-pairs rule. Whole runs of
// both, in one process, are then compared step by step.
enum class ContactRule : uint8_t { Index, AllPairs };
extern ContactRule contact_rule;

}  // namespace fgtest

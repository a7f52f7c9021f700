// The contact test as its rule reads: agent i, strictly inside the field,
// against every other live agent. Slow (a pass costs population squared
// cell comparisons) and plain: the reference that the per-cell index must
// agree with, in the tests and in the benchmarks.
#pragma once

#include <cstdint>

#include "sim/sim.h"

inline int16_t test_contact_all_pairs(int16_t i) {
    const uint8_t s = agent_state[i];
    const int16_t x = agent_x[i];
    const int16_t y = agent_y[i];
    if (x <= 0 || y <= 0 || x >= field_width - 1 || y >= field_height - 1) return s;
    for (int16_t j = 0; j < population; ++j) {
        if (j == i) continue;
        if (agent_x[j] == x && agent_y[j] == y && is_infected(agent_state[j])) {
            return STATE_NEWLY_INFECTED;
        }
    }
    return s;
}

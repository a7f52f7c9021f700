// The contact test of both step loops: an agent strictly inside the field
// catches the infection from any other live infected agent on its cell.
#include "sim/sim.h"

int16_t test_contact(int16_t i) {
    const uint8_t s = agent_state[i];
    const int16_t x = agent_x[i];
    const int16_t y = agent_y[i];
    // The outer ring (and anything outside the field) never infects.
    if (x <= 0 || y <= 0 || x >= field_width - 1 || y >= field_height - 1) return s;
    for (int16_t j = 0; j < population; ++j) {
        if (j == i) continue;
        if (agent_x[j] == x && agent_y[j] == y && is_infected(agent_state[j])) {
            return STATE_NEWLY_INFECTED;
        }
    }
    return s;
}

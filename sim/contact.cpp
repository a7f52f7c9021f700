// The contact test of both step loops: an agent strictly inside the field
// catches the infection from any other live infected agent on its cell. The
// per-cell index finds that agent; the result is the same as looking at
// every other live agent.
#include "sim/contact_index.h"
#include "sim/sim.h"

int16_t test_contact(int16_t i) {
    if (contact_reference != nullptr) return contact_reference(i);
    const uint8_t s = agent_state[i];
    const int16_t x = agent_x[i];
    const int16_t y = agent_y[i];
    // The outer ring (and anything outside the field) never infects.
    if (x <= 0 || y <= 0 || x >= field_width - 1 || y >= field_height - 1) return s;
    return other_infected_on_cell(i, x, y) != 0 ? STATE_NEWLY_INFECTED : s;
}

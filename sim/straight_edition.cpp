// What the straight-line edition brings to the shared main program.
#include "sim/sim.h"

const char EDITION_TAG[14] = " 直進 TYPE2  ";
static_assert(sizeof(" 直進 TYPE2  ") == 14, "the edition tag is 13 bytes");

int16_t run_edition() { return run_simulation(); }

// Raising or lowering the restriction first redirects the uninfected only.
int16_t first_pass_visits(int16_t i) { return agent_state[i] == STATE_UNINFECTED ? 1 : 0; }

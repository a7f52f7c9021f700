// What the random-walk edition brings to the shared main program.
#include "sim/sim.h"

const char EDITION_TAG[14] = "RandomW TYPE1";
static_assert(sizeof("RandomW TYPE1") == 14, "the edition tag is 13 bytes");

int16_t run_edition() { return run_simulation_random_walk(); }

// Raising or lowering the restriction first redirects every agent but the
// recovered; the steps do not move anyone here, but the draws shift every
// later draw of the run.
int16_t first_pass_visits(int16_t i) { return agent_state[i] != STATE_RECOVERED ? 1 : 0; }

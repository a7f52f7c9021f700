// The direction rules: new steps for the live agents after a key has changed
// the restriction, the isolation, the field or the agents' states. Every
// new step comes from pick_direction, so the rules differ in which agents
// draw and, with that, in how far they advance the random sequence.
#include "sim/sim.h"

// The moves rule for every live agent: movers draw, all others stand.
void assign_directions() {
    for (int16_t i = 0; i < population; ++i) {
        if (agent_may_move(i)) {
            pick_direction(i);
        } else {
            agent_dx[i] = 0;
            agent_dy[i] = 0;
        }
    }
}

// A first pass over the agents that the edition names, then the moves rule.
// The first pass's steps never survive the second; what it leaves behind is
// the advance of the random sequence.
void assign_directions_uninfected() {
    for (int16_t i = 0; i < population; ++i) {
        if (!first_pass_visits(i)) continue;
        if (i % restriction_ratio == 0) {
            pick_direction(i);
        } else {
            agent_dx[i] = 0;
            agent_dy[i] = 0;
        }
    }
    assign_directions();
}

// The BS and area keys' variant of the moves rule: an infected agent draws
// also while isolation is off, and an agent that does not draw loses only
// its horizontal step.
void refresh_directions() {
    for (int16_t i = 0; i < population; ++i) {
        const bool infected = is_infected(agent_state[i]) != 0;
        if (i % restriction_ratio == 0 || (infected && isolation_on == 0)) {
            pick_direction(i);
        } else {
            agent_dx[i] = 0;
        }
    }
}

// The population store, the settings and the rules that decide whether and
// where agents move at the start of a run.
#include <cstdlib>

#include "sim/sim.h"

uint8_t agent_state[MAX_AGENTS];
int16_t agent_dx[MAX_AGENTS];
int16_t agent_dy[MAX_AGENTS];
int16_t agent_x[MAX_AGENTS];
int16_t agent_y[MAX_AGENTS];

// The dialogue sets every one of these before the first step; the start
// values only keep the rules' divisors sound before that.
int16_t population = 0;
int16_t population_step = 0;
int16_t restriction_ratio = 1;
int16_t isolation_on = 0;
int16_t click_on = 0;
int16_t field_width = 160;
int16_t field_height = 160;

int16_t is_infected(uint8_t state) {
    return state != STATE_UNINFECTED && state != STATE_RECOVERED ? 1 : 0;
}

// A random remainder 0 .. divisor - 1; the divisor is always positive.
static int16_t draw_below(int16_t divisor) {
    return static_cast<int16_t>(rand() % divisor);
}

void pick_direction(int16_t i) {
    agent_dx[i] = static_cast<int16_t>(draw_below(3) - 1);
    agent_dy[i] = static_cast<int16_t>(draw_below(3) - 1);
    if (agent_dx[i] == 0 && agent_dy[i] == 0) {
        // Never stand: a second pair of draws picks one of the diagonals.
        agent_dx[i] = static_cast<int16_t>(draw_below(2) * 2 - 1);
        agent_dy[i] = static_cast<int16_t>(draw_below(2) * 2 - 1);
    }
}

int16_t agent_may_move(int16_t i) {
    if (i % restriction_ratio != 0) return 0;
    if (is_infected(agent_state[i]) && isolation_on != 0) return 0;
    return 1;
}

// A fresh cell: the column is drawn before the row.
static void place_randomly(int16_t i) {
    int16_t x = draw_below(field_width);
    int16_t y = draw_below(field_height);
    agent_x[i] = x;
    agent_y[i] = y;
}

void seed_infected_agent(int16_t i) {
    place_randomly(i);
    pick_direction(i);
    agent_state[i] = STATE_NEWLY_INFECTED;
}

void init_agents() {
    // Every entry, live or not: INS later brings agents in with these cells.
    for (int16_t i = 0; i < MAX_AGENTS; ++i) {
        place_randomly(i);
        agent_state[i] = STATE_UNINFECTED;
        if (agent_may_move(i)) {
            pick_direction(i);
        } else {
            agent_dx[i] = 0;
            agent_dy[i] = 0;
        }
    }
    seed_infected_agent(1);
    seed_infected_agent(2);
    seed_infected_agent(3);
}

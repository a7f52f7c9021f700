// The random-walk edition's step loop: at every step the moves rule decides
// afresh whether an agent moves, and a mover takes a random step of -1, 0 or
// +1 on each axis; the agents' stored steps play no part. Its chart has the
// scale 800.
#include <cstdlib>

#include "pc98/pc98.h"
#include "sim/sim.h"
#include "sim/step_loop.h"

uint16_t update_chart_random_walk(uint32_t column) {
    return update_chart_scaled(column, CHART_SCALE_RANDOM_WALK);
}

// -1, 0 or +1 from one draw; (0, 0) on both axes is not corrected.
static int16_t random_offset() {
    return static_cast<int16_t>(std::rand() % 3 - 1);
}

void update_random_walk_agent(int16_t i) {
    const int16_t x0 = agent_x[i];
    const int16_t y0 = agent_y[i];
    uint8_t s = agent_state[i];

    // Only an uninfected agent can catch the infection, so only it asks.
    const int16_t r = s == STATE_UNINFECTED ? test_contact(i) : s;

    put_field_dot(static_cast<uint16_t>(x0), static_cast<uint16_t>(y0), 0);

    int16_t x1 = x0;
    int16_t y1 = y0;
    if (agent_may_move(i)) {
        x1 = wrap16(x0 + random_offset());
        y1 = wrap16(y0 + random_offset());
    }

    // Walls for movers and non-movers alike: an agent left outside by a
    // shrink lands on the last column or row.
    if (x1 < 0) x1 = 0;
    if (y1 < 0) y1 = 0;
    if (x1 >= field_width) x1 = wrap16(field_width - 1);
    if (y1 >= field_height) y1 = wrap16(field_height - 1);

    if (s == STATE_UNINFECTED) {
        if (is_infected(static_cast<uint8_t>(r))) {
            s = STATE_NEWLY_INFECTED;
            if (click_on != 0) beep(CLICK_DIVISOR, CLICK_DURATION);
            // Isolated at once: the newly infected agent stays on its old cell.
            if (isolation_on != 0) {
                x1 = x0;
                y1 = y0;
            }
        }
    } else if (s != STATE_RECOVERED) {
        --s;  // 2 becomes 1: recovered
    }

    settle_agent(i, x1, y1, s);
}

// The agent update, with the contact test, the index and both dots, inlined
// into the pass (across libraries at link time): no call for each agent.
[[gnu::flatten]] int16_t run_simulation_random_walk() {
    return run_step_loop(update_chart_random_walk, update_random_walk_agent);
}

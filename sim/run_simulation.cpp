// The straight-line edition's step loop: agents run in straight lines and
// bounce off the walls; its chart has the scale 480.
#include "pc98/pc98.h"
#include "sim/sim.h"
#include "sim/step_loop.h"

uint16_t update_chart(uint32_t column) {
    return update_chart_scaled(column, CHART_SCALE_STRAIGHT);
}

void update_straight_agent(int16_t i) {
    const int16_t x0 = agent_x[i];
    const int16_t y0 = agent_y[i];
    uint8_t s = agent_state[i];

    // Contact on the old cell: agents below i already stand where this pass
    // put them, agents above i where the last pass left them. Only an
    // uninfected agent can catch it, so only it asks.
    const int16_t r = s == STATE_UNINFECTED ? test_contact(i) : s;

    put_field_dot(static_cast<uint16_t>(x0), static_cast<uint16_t>(y0), 0);

    int16_t y1 = wrap16(y0 + agent_dy[i]);
    int16_t x1 = wrap16(x0 + agent_dx[i]);

    // Walls: the agent stays on the wall cell and its step reverses.
    if (x1 < 0) {
        x1 = 0;
        agent_dx[i] = wrap16(-agent_dx[i]);
    }
    if (y1 < 0) {
        y1 = 0;
        agent_dy[i] = wrap16(-agent_dy[i]);
    }
    if (x1 >= field_width) {
        x1 = wrap16(field_width - 1);
        agent_dx[i] = wrap16(-agent_dx[i]);
    }
    if (y1 >= field_height) {
        y1 = wrap16(field_height - 1);
        agent_dy[i] = wrap16(-agent_dy[i]);
    }

    if (s == STATE_RECOVERED) {
        // A recovered agent never stays put, whatever the restriction says.
        if (agent_dx[i] == 0 && agent_dy[i] == 0) pick_direction(i);
    } else if (s == STATE_UNINFECTED) {
        if (is_infected(static_cast<uint8_t>(r))) {
            s = STATE_NEWLY_INFECTED;
            if (click_on != 0) beep(CLICK_DIVISOR, CLICK_DURATION);
            // The move of this step stands; isolation stops it from the next.
            if (isolation_on != 0) {
                agent_dx[i] = 0;
                agent_dy[i] = 0;
            }
        }
    } else {
        --s;  // 2 becomes 1: recovered
    }

    settle_agent(i, x1, y1, s);
}

// The agent update, with the contact test, the index and both dots, inlined
// into the pass (across libraries at link time): no call for each agent.
[[gnu::flatten]] int16_t run_simulation() { return run_step_loop(update_chart, update_straight_agent); }

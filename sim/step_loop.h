// The frame that both editions' step loops share: one key, one chart column
// (each on two steps), then every live agent in increasing number; the run
// ends on ESC or when the chart says the outbreak has died out.
#pragma once

#include <cstdint>

#include "pc98/pc98.h"
#include "sim/contact_index.h"
#include "sim/sim.h"

// The click for each agent infected by contact: counter #1 divisor, passes.
constexpr uint16_t CLICK_DIVISOR = 4916;
constexpr uint16_t CLICK_DURATION = 5;

// 255 after ESC, else the chart's non-zero result that ended the run.
inline int16_t run_step_loop(uint16_t (*chart)(uint32_t column), void (*update_agent)(int16_t i)) {
    uint32_t step = 0;
    for (;;) {
        if (handle_controls() != 0) return 255;
        const uint16_t ended = chart(step >> 1);
        if (ended != 0) return static_cast<int16_t>(ended);
        // The keys wrote the store directly; the pass keeps the index itself.
        sync_contact_index();
        for (int16_t i = 0; i < population; ++i) update_agent(i);
        ++step;
    }
}

// The end of an agent's part of a pass: its new cell and state written back,
// and its dot drawn there; the state byte is the palette index.
inline void settle_agent(int16_t i, int16_t x, int16_t y, uint8_t state) {
    agent_y[i] = y;
    agent_state[i] = state;
    agent_x[i] = x;
    settle_contact_index(i);
    put_field_dot(static_cast<uint16_t>(x), static_cast<uint16_t>(y), state);
}

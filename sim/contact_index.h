// The infected live agents counted per cell, so that the contact test finds
// another infected agent on a cell without looking at every live agent.
//
// The step-loop frame syncs the index from the store once per step, after
// the key's action and before the pass (every key action writes the store
// directly), and then agent by agent at each write-back, so that during a
// pass it holds the earlier agents on their new cells with their new states
// and the later ones where the last pass left them. Whatever else writes the
// store syncs before it asks.
#pragma once

#include <cstdint>

#include "sim/sim.h"

// Cells 0 to 1279 on each axis: every cell of the largest field. An agent
// beyond it is not counted; no agent strictly inside a field can stand
// there.
constexpr int16_t CONTACT_GRID_SIZE = 1280;

// The whole index from the store: the live infected agents on their cells.
void sync_contact_index();
// Live agent i's cell or state has just been written back within a pass.
void settle_contact_index(int16_t i);
// 1 when another live infected agent stands on agent i's cell (x, y).
int16_t other_infected_on_cell(int16_t i, int16_t x, int16_t y);

// The contact test through the index, as test_contact gives it.
inline int16_t contact_through_index(int16_t i) {
    const uint8_t s = agent_state[i];
    const int16_t x = agent_x[i];
    const int16_t y = agent_y[i];
    // The outer ring (and anything outside the field) never infects.
    if (x <= 0 || y <= 0 || x >= field_width - 1 || y >= field_height - 1) return s;
    return other_infected_on_cell(i, x, y) != 0 ? STATE_NEWLY_INFECTED : s;
}

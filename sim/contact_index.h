// The infected live agents counted per cell, so that the contact test finds
// another infected agent on a cell without looking at every live agent.
//
// The step-loop frame brings the index up to date from the store once per
// step, after the key's action and before the pass (every key action writes
// the store directly), and then agent by agent at each write-back, so that
// during a pass it holds the earlier agents on their new cells with their
// new states and the later ones where the last pass left them.
#pragma once

#include <cstdint>

// Cells 0 to 1279 on each axis: every cell of the largest field. Agents are
// never put beyond it; one that is (only a test can) is not counted, and no
// agent strictly inside a field can stand there.
constexpr int16_t CONTACT_GRID_SIZE = 1280;

// The whole index from the store: the live infected agents on their cells.
void sync_contact_index();
// Before a pass: synced, and trusted by the contact test until the pass ends.
void begin_contact_pass();
void end_contact_pass();
// Agent i's cell or state has just been written back.
void settle_contact_index(int16_t i);
// 1 when another live infected agent stands on agent i's cell (x, y).
int16_t other_infected_on_cell(int16_t i, int16_t x, int16_t y);

// A search that the contact test hands over to instead of the index; null
// in the programs, set by the tests and benchmarks to the all-pairs rule.
extern int16_t (*contact_reference)(int16_t i);

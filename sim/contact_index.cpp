// The per-cell count of infected live agents behind the contact test.
// Nothing is cleared wholesale: each agent remembers the cell it is counted
// on, and a change takes back that one count.
#include "sim/contact_index.h"

#include <cstddef>
#include <cstring>

#include "sim/sim.h"

namespace {

constexpr int32_t GRID_CELLS = int32_t{CONTACT_GRID_SIZE} * CONTACT_GRID_SIZE;

// The index's tables in one object, so that the pass reaches them all from
// one address.
struct IndexTables {
    // Per agent: the key of the cell it is counted on, 0 when it is not
    // counted.
    uint32_t counted_at[MAX_AGENTS];
    // The cell and state each agent was last counted from. Below
    // synced_extent an agent was live when it was counted, so where the
    // store still matches these, its count is right: the sync compares whole
    // blocks at once and looks closer only where something was written.
    int16_t seen_x[MAX_AGENTS];
    int16_t seen_y[MAX_AGENTS];
    uint8_t seen_state[MAX_AGENTS];
    // Infected live agents per cell, row by row, by cell key: entry k for
    // cell k - 1. Entry 0 takes the agents that are counted nowhere, so that
    // a change of cell is two plain steps with no test of either key; its
    // value means nothing and wraps freely. A cell can hold every agent, so
    // 16 bits.
    uint16_t infected_on_cell[GRID_CELLS + 1];
};
IndexTables tables;
// The population at the last sync: the agents below it were counted as
// live, those from it up are counted nowhere.
int32_t synced_extent = 0;
constexpr int32_t SYNC_BLOCK = 256;

// The cell key (cell number plus 1) of (x, y), or 0 beyond the grid.
inline uint32_t cell_key(int16_t x, int16_t y) {
    // A negative coordinate taken unsigned lies beyond the grid too.
    const auto column = static_cast<uint16_t>(x);
    const auto row = static_cast<uint16_t>(y);
    constexpr auto size = static_cast<uint16_t>(CONTACT_GRID_SIZE);
    if (column >= size || row >= size) return 0;
    return uint32_t{row} * size + column + 1u;
}

// Agent j from the cell it was counted on to the cell of `key`; unsigned
// counts, so entry 0 wraps harmlessly.
inline void move_count(int32_t j, uint32_t key) {
    --tables.infected_on_cell[tables.counted_at[j]];
    ++tables.infected_on_cell[key];
    tables.counted_at[j] = key;
}

// Live agent j counted where the store has it now, and what it was counted
// from kept. No branch on the state: a pass meets the states in no order a
// predictor could learn.
inline void count_agent(int32_t j) {
    const int16_t x = agent_x[j];
    const int16_t y = agent_y[j];
    const uint8_t state = agent_state[j];
    tables.seen_x[j] = x;
    tables.seen_y[j] = y;
    tables.seen_state[j] = state;
    move_count(j, is_infected(state) != 0 ? cell_key(x, y) : 0);
}

// Whether agents first .. first + count - 1 stand as they were counted.
inline bool unchanged(int32_t first, int32_t count) {
    const auto n = static_cast<std::size_t>(count);
    return std::memcmp(&tables.seen_x[first], &agent_x[first], n * sizeof agent_x[0]) == 0 &&
           std::memcmp(&tables.seen_y[first], &agent_y[first], n * sizeof agent_y[0]) == 0 &&
           std::memcmp(&tables.seen_state[first], &agent_state[first], n) == 0;
}

}  // namespace

void sync_contact_index() {
    const int32_t live = population > 0 ? population : 0;
    const int32_t end = synced_extent > live ? synced_extent : live;
    const int32_t trusted = synced_extent < live ? synced_extent : live;
    // After a pass with no key since, nothing has changed: the blocks
    // compare equal and only the changes are written.
    for (int32_t first = 0; first < trusted; first += SYNC_BLOCK) {
        const int32_t count = trusted - first < SYNC_BLOCK ? trusted - first : SYNC_BLOCK;
        if (unchanged(first, count)) continue;
        for (int32_t j = first; j < first + count; ++j) count_agent(j);
    }
    for (int32_t j = trusted; j < live; ++j) count_agent(j);
    for (int32_t j = live; j < end; ++j) move_count(j, 0);
    synced_extent = live;
}

// Within a pass i is live, below the synced extent: only its own count
// moves.
void settle_contact_index(int16_t i) { count_agent(i); }

int16_t other_infected_on_cell(int16_t i, int16_t x, int16_t y) {
    const uint32_t key = cell_key(x, y);
    if (key == 0) return 0;
    // Agent i itself does not count.
    const uint32_t others = tables.infected_on_cell[key] - (tables.counted_at[i] == key ? 1u : 0u);
    return others != 0 ? 1 : 0;
}

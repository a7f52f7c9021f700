// For the simulation's targets: a stream of key commands read from the
// fuzzer's bytes, what each costs, and the promises that the store and the
// settings keep whatever keys come.
#pragma once

#include <cstdint>

#include "fuzz/support.h"

namespace fuzz {

// A key held for some steps: a byte below E0h names a key of the table (its
// index mod 16; index 0, ESC, stands for no key), a byte from E0h on takes
// the next two bytes as raw key data (ESC included); then a repeat byte:
// below F0h, 1 to 240 steps; from F0h, 4,096 to 65,536 steps.
struct Command {
    bool key = false;  // false: no key for these steps
    uint16_t key_data = 0;
    uint32_t repeat = 0;
};

Command next_command(Bytes& in);

// Work units (about one machine access each) of a key's action, and of a
// pass over the live agents.
uint64_t key_work(uint16_t key_data);
uint64_t pass_work();

// The settings within the limits the keys keep; population_step as the
// dialogue left it.
void check_settings(int16_t first_step);
// Every agent below count in a state of the store, with a step of -1, 0 or
// +1 on each axis, and, when in_field, on a cell of the field.
void check_agents(int32_t count, bool in_field);

// Put in as the contact test's search: the per-cell index answers, and up
// to 128 live agents the all-pairs rule must give the same answer.
int16_t checked_contact(int16_t i);

// The exit status that the final key gives after a run.
int final_key_status(uint16_t key);

}  // namespace fuzz

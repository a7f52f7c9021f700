// For the simulation's targets: the settings an input starts a run with, a
// stream of key commands read from the fuzzer's bytes, what each costs, and
// the promises that the store and the settings keep whatever keys come.
#pragma once

#include <cstdint>

#include "fuzz/support.h"

namespace fuzz {

// A run's start, read from the front of the input, each value anywhere
// within what the keys can reach and most of them small, so that most runs
// cost little:
//   restriction ratio: a byte below F0h gives 1 to 25 (the dialogue's
//     range), from F0h on the next 16 bits give 1 to 32,767;
//   population step: a byte, 10 to 100 (a dialogue population of 500 to
//     5,000, divided by 50);
//   population: a byte below F0h gives 1 to 240, from F0h on the next 16
//     bits give 1 to 32,767;
//   field, square, in steps of 20 cells: a byte below F0h gives 20 to 320,
//     from F0h on the next byte gives 20 to 1,280;
//   isolation and click: 16-bit answers, limited as the dialogue limits
//     them (a negative one stays);
//   random seed: 16 bits;
//   steps: a byte, coded as a command's repeat (below).
// The first step of a real run is put back (first_step.h) with these
// settings in place of the dialogue's, and the seed given to srand.
struct Start {
    int16_t population_step = 0;
    uint32_t steps = 0;
};
Start start_run(Bytes& in);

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

// Work units (about one machine access each) of a key's action, of a step
// without its pass, and of a pass over the live agents (with the all-pairs
// rule's comparisons where the contact test makes them, below).
uint64_t key_work(uint16_t key_data);
uint64_t step_work();
uint64_t pass_work();

// The settings within the limits the keys keep; population_step as the
// run started with it.
void check_settings(int16_t first_step);
// Every agent below count in a state of the store, with a step of -1, 0 or
// +1 on each axis, and, when in_field, on a cell of the field.
void check_agents(int32_t count, bool in_field);

// sim_checks.cpp also brings the targets' test_contact, linked in place of
// the program's: the per-cell index answers, and up to 128 live agents the
// all-pairs rule must give the same answer at every call.

}  // namespace fuzz

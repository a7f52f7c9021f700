// The first step of a run, with the set-up behind it done once: the
// machine, the simulation's globals and the display layer's as the
// edition's own main leaves them when its step loop first senses the
// keyboard (dialogue, screen switch, palette, cleared picture, frame,
// 32,767 agents placed, legend). Setting them up takes far longer than most
// runs that follow, so each is captured once and put back for every input.
#pragma once

#include <cstdint>

namespace fuzz {

// The restriction ratios the dialogue takes: 1 to this.
inline constexpr int16_t kDialogueRatios = 25;

// The run's first step after a dialogue that answered this restriction
// ratio (1 to 25; it decides which agents init_agents gives a step), a
// population of 2000 and no isolation or click; the host detached, the
// keyboard empty, the sense count at 0. Captured the first time a ratio is
// asked for.
void restore_first_step(int16_t dialogue_ratio);

}  // namespace fuzz

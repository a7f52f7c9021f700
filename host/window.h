// The window front end: the virtual PC-98's screen in an SDL2 window, the
// host keyboard as the PC-98's, the beeper through the sound device, and the
// pace of the run.
//
// Host-only keys (the PC-98 has none of them): F11 slower, F12 faster, F10
// as fast as it goes and back, Pause to hold the run; the title shows the
// program's name and the speed. Closing the window ends the program.
#pragma once

#include <memory>

#include "host/frontend.h"
#include "host/options.h"

namespace host {

// Status of a program whose window was closed, as of one stopped by the user.
inline constexpr int kWindowClosedStatus = 130;

// nullptr when no display can be opened (the runner then goes headless).
// The dialogue is typed in the window when the host's standard input is a
// terminal.
std::unique_ptr<Frontend> open_window(const Options& options, const char* program_name);
// The same, saying whether the dialogue is typed in the window.
std::unique_ptr<Frontend> open_window(const Options& options, const char* program_name, bool dialogue_in_window);

}  // namespace host

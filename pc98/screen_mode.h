// The mode module's own state, visible for tests. The screen check and
// reset program keeps variables of these names itself and so must not link
// screen_mode.cpp.
#pragma once

#include <cstdint>

// AX and BX exactly as INT 18h 31h returned them at the last successful
// switch; zero until then.
struct DisplayModeWords {
    uint16_t ax;
    uint16_t bx;
};

extern DisplayModeWords saved_display_mode;
// The character of a final key that cleared the screen; 0 until then.
extern uint8_t end_key_char;

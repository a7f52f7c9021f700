// The state of the 256-colour screen mode, and the switch and the return
// that every program with that screen shares. Each program defines its own
// saved_display_mode and end_key_char (the simulation's are in
// screen_mode.cpp, which the screen check and reset program must not link).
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

// One bit of the BIOS work area (segment 0000h) that a screen test reads:
// the test fails when (byte & mask) equals failing_value, and code says why.
struct ScreenTest {
    uint16_t offset;
    uint8_t mask;
    uint8_t failing_value;
    uint16_t code;
};

// The code of the first failing test of the table, in its order, or 0. It
// only reads: a refused machine is left exactly as it was.
uint16_t first_failing_screen_test(const ScreenTest* tests, uint16_t count);

// After the machine test has passed: the whole 640x400 display area, the
// mode in force saved in saved_display_mode, 640x480 with 256 colours,
// graphics and text display on, and the controller's one-byte-per-pixel
// layout. Returns 0.
uint16_t switch_to_256_color_screen();
// The mode of saved_display_mode again, with 16 colours and graphics and
// text display on. Returns end_key_char, zero-extended.
uint16_t restore_saved_display_mode();

// screen_reset: tests the PC-9821 for the 640x480 256-colour screen and,
// where it is there, clears the 256-colour graphics memory and returns the
// display to 16 colours with the 640x400 display area. It is the way back
// from a simulation run that left its picture on the screen.
#pragma once

#include <cstdint>

// saved_display_mode and end_key_char, and the switch and return that work
// on them; this program defines its own copies (reset/screen_mode.cpp).
#include "pc98/screen_mode.h"

// Result codes of this program's own screen test: the first that fails.
// Its order and codes are not the simulation's, and there is no Graphic
// Charger test.
constexpr uint16_t RESET_ERR_H98_NORMAL = 4;
constexpr uint16_t RESET_ERR_HIRES = 8;
constexpr uint16_t RESET_ERR_ONLY_8_COLORS = 1;
constexpr uint16_t RESET_ERR_NO_256 = 2;

// Shift-JIS, NUL-terminated; each goes out in one DOS write.
extern const char MSG_NO_256_SCREEN[];
extern const char MSG_16_SCREEN_OK[];
extern const char MSG_256_SCREEN_OK[];  // kept, never shown

uint16_t enter_256_mode_for_reset();
uint16_t restore_display_mode(uint16_t key_data);

// Routines that no program calls.
uint16_t wait_key_and_restore();
void put_pixel_256_shifted(uint16_t x, uint16_t y, uint16_t colour);
void set_palette_ramps_old();
void set_state_colours_old();

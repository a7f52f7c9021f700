// This program's own screen test, and its way back to 16 colours. The
// switch itself and the return to the saved mode are the display layer's,
// working on this program's own mode data.
#include "pc98/pc98.h"
#include "pc98/platform.h"
#include "pc98/screen_mode.h"
#include "reset/reset.h"

// The mode read during this program's own test, and the key character that
// stays 0 unless a routine that no program calls sets it.
DisplayModeWords saved_display_mode = {0x0000, 0x0000};
uint8_t end_key_char = 0;

namespace {

// In the order they are made.
constexpr ScreenTest RESET_SCREEN_TESTS[] = {
    {0x0458, 0x80, 0x80, RESET_ERR_H98_NORMAL},     // H98 in normal mode
    {0x0501, 0x08, 0x08, RESET_ERR_HIRES},          // high-resolution mode
    {0x054C, 0x04, 0x00, RESET_ERR_ONLY_8_COLORS},  // standard 8 colours only
    {0x045C, 0x40, 0x00, RESET_ERR_NO_256},         // no 640x480 256-colour screen
};

constexpr uint8_t HOME_SCAN_CODE = 0x3E;
constexpr uint8_t GREATER_THAN_CHAR = 0x3E;

}  // namespace

uint16_t enter_256_mode_for_reset() {
    // Nothing is touched before every test has passed: a refused machine
    // keeps its display as it was.
    const uint16_t refused = first_failing_screen_test(
        RESET_SCREEN_TESTS, sizeof RESET_SCREEN_TESTS / sizeof RESET_SCREEN_TESTS[0]);
    if (refused != 0) return refused;
    return switch_to_256_color_screen();
}

uint16_t restore_display_mode(uint16_t key_data) {
    const uint8_t character = static_cast<uint8_t>(key_data);
    const uint8_t scan_code = static_cast<uint8_t>(key_data >> 8);
    if (character == GREATER_THAN_CHAR || scan_code == HOME_SCAN_CODE) {
        end_key_char = character;
        clear_vram_256();
    }
    // Whatever the key: there is no way to leave the 256-colour screen on.
    return restore_saved_display_mode();
}

uint16_t wait_key_and_restore() {
    Regs key;
    key.ax = 0x0000;  // waits for a key: AH scan code, AL character
    int18(key);
    return restore_display_mode(key.ax);
}

// The simulation's 640x480 256-colour screen: the machine test before the
// switch, and the final-key rule on the way back.
#include "pc98/screen_mode.h"

#include "pc98/pc98.h"
#include "pc98/platform.h"

DisplayModeWords saved_display_mode = {0x0000, 0x0000};
uint8_t end_key_char = 0;

namespace {

// In order: the first failing test decides.
constexpr ScreenTest SCREEN_TESTS[] = {
    {0x0501, 0x08, 0x08, GFX_ERR_HIRES},          // high-resolution mode
    {0x0458, 0x80, 0x80, GFX_ERR_H98_NORMAL},     // H98 in normal mode
    {0x054C, 0x04, 0x00, GFX_ERR_ONLY_8_COLORS},  // 16 colours present
    {0x054C, 0x02, 0x00, GFX_ERR_NO_GRCG},        // Graphic Charger present
    {0x045C, 0x40, 0x00, GFX_ERR_NO_256},         // PC-9821 256-colour screen
};

constexpr uint8_t KEY_CHAR_GREATER = 0x3E;
constexpr uint8_t KEY_SCAN_HOME = 0x3E;
constexpr uint8_t KEY_SCAN_RETURN = 0x1C;

}  // namespace

uint16_t enter_256_color_mode() {
    // A refused machine is left exactly as it was: nothing is called yet.
    const uint16_t refused =
        first_failing_screen_test(SCREEN_TESTS, sizeof SCREEN_TESTS / sizeof SCREEN_TESTS[0]);
    if (refused != 0) return refused;
    return switch_to_256_color_screen();
}

uint16_t wait_key_and_leave_256() {
    Regs r;
    r.ax = 0x0000;  // waits for a key when none is waiting
    int18(r);
    return leave_256_color_mode(r.ax);
}

uint16_t leave_256_color_mode(uint16_t key_data) {
    const auto scan = static_cast<uint8_t>(key_data >> 8);
    const auto character = static_cast<uint8_t>(key_data);
    if (character == KEY_CHAR_GREATER || scan == KEY_SCAN_HOME) {
        end_key_char = character;
        clear_vram_256();
        return restore_saved_display_mode();
    }
    if (scan == KEY_SCAN_RETURN) {
        return restore_saved_display_mode();
    }
    // Any other key leaves the 256-colour picture on the screen.
    return key_data;
}

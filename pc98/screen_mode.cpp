// The 640x480 256-colour screen: the machine test, the switch into it, and
// the return to the saved mode as the final key decides.
#include "pc98/screen_mode.h"

#include "pc98/pc98.h"
#include "pc98/platform.h"
#include "pc98/screen_show.h"

DisplayModeWords saved_display_mode = {0x0000, 0x0000};
uint8_t end_key_char = 0;

namespace {

// One flag of the BIOS work area and the code of the machine it refuses.
struct ScreenTest {
    uint16_t offset;
    uint8_t mask;
    bool fails_when_set;
    uint16_t code;
};

// In order: the first failing test decides.
constexpr ScreenTest SCREEN_TESTS[] = {
    {0x0501, 0x08, true, GFX_ERR_HIRES},          // high-resolution mode
    {0x0458, 0x80, true, GFX_ERR_H98_NORMAL},     // H98 in normal mode
    {0x054C, 0x04, false, GFX_ERR_ONLY_8_COLORS}, // 16 colours present
    {0x054C, 0x02, false, GFX_ERR_NO_GRCG},       // Graphic Charger present
    {0x045C, 0x40, false, GFX_ERR_NO_256},        // PC-9821 256-colour screen
};

constexpr uint8_t GDC_COMMAND_PORT = 0xA2;
constexpr uint8_t GDC_DISPLAY_ON = 0x0D;

constexpr uint8_t KEY_CHAR_GREATER = 0x3E;
constexpr uint8_t KEY_SCAN_HOME = 0x3E;
constexpr uint8_t KEY_SCAN_RETURN = 0x1C;

uint16_t crt_bios(uint16_t ax, uint16_t bx, uint16_t cx) {
    Regs r;
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    int18(r);
    return r.ax;
}

void graphics_and_text_on() {
    port_out(GDC_COMMAND_PORT, GDC_DISPLAY_ON);
    crt_bios(0x0C00, 0x0000, 0x0000);  // text display on
}

uint16_t first_failing_screen_test() {
    for (const ScreenTest& test : SCREEN_TESTS) {
        const bool set = (peek8(BIOS_WORK_SEGMENT, test.offset) & test.mask) != 0;
        if (set == test.fails_when_set) {
            return test.code;
        }
    }
    return 0;
}

uint16_t restore_saved_mode() {
    crt_bios(static_cast<uint16_t>(0x3000u | (saved_display_mode.ax & 0x00FFu)),
             saved_display_mode.bx, 0x0000);
    crt_bios(0x4D00, 0x0000, 0x0000);  // CH = 00h: 16 colours
    graphics_and_text_on();
    return end_key_char;
}

}  // namespace

uint16_t enter_256_color_mode() {
    // A refused machine is left exactly as it was: nothing is called yet.
    const uint16_t refused = first_failing_screen_test();
    if (refused != 0) {
        return refused;
    }
    set_full_display_area();

    Regs mode;
    mode.ax = 0x3100;
    int18(mode);
    saved_display_mode = {mode.ax, mode.bx};

    crt_bios(0x300C, static_cast<uint16_t>(0x3200u | mode.bl()), 0x0000);  // 640x480, 31 kHz
    crt_bios(0x4D00, 0x0000, 0x0101);                                       // CH = 01h: 256 colours
    graphics_and_text_on();

    // One byte per pixel, the palette index, reached through the A800h
    // window with the bank at E000:0004h.
    poke8(PEGC_REGISTER_SEGMENT, 0x0100, 0x00);
    poke8(PEGC_REGISTER_SEGMENT, 0x0102, 0x01);
    poke8(PEGC_REGISTER_SEGMENT, 0x0104, 0x00);
    poke16(PEGC_REGISTER_SEGMENT, 0x0118, 0x0000);
    poke16(PEGC_REGISTER_SEGMENT, 0x0114, 0x00FF);
    return 0;
}

uint16_t wait_key_and_leave_256() {
    return leave_256_color_mode(crt_bios(0x0000, 0x0000, 0x0000));  // waits for a key
}

uint16_t leave_256_color_mode(uint16_t key_data) {
    const auto scan = static_cast<uint8_t>(key_data >> 8);
    const auto character = static_cast<uint8_t>(key_data);
    if (character == KEY_CHAR_GREATER || scan == KEY_SCAN_HOME) {
        end_key_char = character;
        clear_vram_256();
        return restore_saved_mode();
    }
    if (scan == KEY_SCAN_RETURN) {
        return restore_saved_mode();
    }
    // Any other key leaves the 256-colour picture on the screen.
    return key_data;
}

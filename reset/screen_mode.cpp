// The screen test, the switch into 640x480 with 256 colours, and the way
// back to 16 colours, as this program does them.
#include "pc98/pc98.h"
#include "pc98/platform.h"
#include "pc98/screen_show.h"
#include "reset/reset.h"

// This program's own: the mode read during its own test, and the key
// character that stays 0 unless a routine that no program calls sets it.
DisplayModeWords saved_display_mode = {0x0000, 0x0000};
uint8_t end_key_char = 0;

namespace {

// One bit of the BIOS work area: the test fails when (byte & mask) equals
// failing_value.
struct ScreenTest {
    uint16_t offset;
    uint8_t mask;
    uint8_t failing_value;
    uint16_t code;
};

// In the order they are made.
constexpr ScreenTest RESET_SCREEN_TESTS[] = {
    {0x0458, 0x80, 0x80, RESET_ERR_H98_NORMAL},     // H98 in normal mode
    {0x0501, 0x08, 0x08, RESET_ERR_HIRES},          // high-resolution mode
    {0x054C, 0x04, 0x00, RESET_ERR_ONLY_8_COLORS},  // standard 8 colours only
    {0x045C, 0x40, 0x00, RESET_ERR_NO_256},         // no 640x480 256-colour screen
};

constexpr uint16_t GDC_COMMAND_PORT = 0xA2;  // graphics display controller
constexpr uint8_t GDC_DISPLAY_ON = 0x0D;
constexpr uint8_t HOME_SCAN_CODE = 0x3E;
constexpr uint8_t GREATER_THAN_CHAR = 0x3E;

void crt_bios(uint16_t ax, uint16_t bx, uint16_t cx) {
    Regs r;
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    int18(r);
}

}  // namespace

uint16_t enter_256_mode_for_reset() {
    // Nothing is touched before every test has passed: a refused machine
    // keeps its display as it was.
    for (const ScreenTest& test : RESET_SCREEN_TESTS) {
        if ((peek8(BIOS_WORK_SEGMENT, test.offset) & test.mask) == test.failing_value) {
            return test.code;
        }
    }

    set_full_display_area();

    Regs mode;
    mode.ax = 0x3100;  // read the display mode in force
    int18(mode);
    saved_display_mode = {mode.ax, mode.bx};

    crt_bios(0x300C, static_cast<uint16_t>(0x3200u | mode.bl()), 0x0000);  // 640x480, 31 kHz
    crt_bios(0x4D00, 0x0000, 0x0101);                                      // 256 colours
    port_out(GDC_COMMAND_PORT, GDC_DISPLAY_ON);
    crt_bios(0x0C00, 0x0000, 0x0000);  // text display on

    // The 256-colour controller: one byte per pixel, rows of 640 bytes,
    // seen through the 32 KB window.
    poke8(PEGC_REGISTER_SEGMENT, 0x0100, 0x00);
    poke8(PEGC_REGISTER_SEGMENT, 0x0102, 0x01);
    poke8(PEGC_REGISTER_SEGMENT, 0x0104, 0x00);
    poke16(PEGC_REGISTER_SEGMENT, 0x0118, 0x0000);
    poke16(PEGC_REGISTER_SEGMENT, 0x0114, 0x00FF);
    return 0;
}

uint16_t restore_display_mode(uint16_t key_data) {
    const uint8_t character = static_cast<uint8_t>(key_data);
    const uint8_t scan_code = static_cast<uint8_t>(key_data >> 8);
    if (character == GREATER_THAN_CHAR || scan_code == HOME_SCAN_CODE) {
        end_key_char = character;
        clear_vram_256();
    }

    // The mode read during the test, whatever the key.
    const uint16_t saved_al = saved_display_mode.ax & 0x00FFu;
    crt_bios(static_cast<uint16_t>(0x3000u | saved_al), saved_display_mode.bx, 0x0000);
    crt_bios(0x4D00, 0x0000, 0x0000);  // 16 colours
    port_out(GDC_COMMAND_PORT, GDC_DISPLAY_ON);
    crt_bios(0x0C00, 0x0000, 0x0000);  // text display on
    return end_key_char;
}

uint16_t wait_key_and_restore() {
    Regs key;
    key.ax = 0x0000;  // waits for a key: AH scan code, AL character
    int18(key);
    return restore_display_mode(key.ax);
}

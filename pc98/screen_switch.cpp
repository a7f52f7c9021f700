// The switch into 640x480 with 256 colours and the return to the saved mode
// with 16 colours: the same in every program that has the 256-colour
// screen. Each program defines its own saved_display_mode and end_key_char.
#include "pc98/pc98.h"
#include "pc98/platform.h"
#include "pc98/screen_mode.h"
#include "pc98/screen_show.h"

namespace {

constexpr uint16_t GDC_COMMAND_PORT = 0xA2;  // graphics display controller
constexpr uint8_t GDC_DISPLAY_ON = 0x0D;

void crt_bios(uint16_t ax, uint16_t bx, uint16_t cx) {
    Regs r;
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    int18(r);
}

void graphics_and_text_on() {
    port_out(GDC_COMMAND_PORT, GDC_DISPLAY_ON);
    crt_bios(0x0C00, 0x0000, 0x0000);  // text display on
}

}  // namespace

uint16_t switch_to_256_color_screen() {
    set_full_display_area();

    Regs mode;
    mode.ax = 0x3100;  // the display mode in force
    int18(mode);
    saved_display_mode = {mode.ax, mode.bx};

    crt_bios(0x300C, static_cast<uint16_t>(0x3200u | mode.bl()), 0x0000);  // 640x480, 31 kHz
    crt_bios(0x4D00, 0x0000, 0x0101);                                       // CH = 01h: 256 colours
    graphics_and_text_on();

    // One byte per pixel, the palette index, in rows of 640 bytes, reached
    // through the A800h window with the bank at E000:0004h.
    poke8(PEGC_REGISTER_SEGMENT, 0x0100, 0x00);
    poke8(PEGC_REGISTER_SEGMENT, 0x0102, 0x01);
    poke8(PEGC_REGISTER_SEGMENT, 0x0104, 0x00);
    poke16(PEGC_REGISTER_SEGMENT, 0x0118, 0x0000);
    poke16(PEGC_REGISTER_SEGMENT, 0x0114, 0x00FF);
    return 0;
}

uint16_t restore_saved_display_mode() {
    // Neither the display area nor the controller registers are set again.
    crt_bios(static_cast<uint16_t>(0x3000u | (saved_display_mode.ax & 0x00FFu)),
             saved_display_mode.bx, 0x0000);
    crt_bios(0x4D00, 0x0000, 0x0000);  // CH = 00h: 16 colours
    graphics_and_text_on();
    return end_key_char;
}

uint16_t first_failing_screen_test(const ScreenTest* tests, uint16_t count) {
    for (uint16_t i = 0; i < count; ++i) {
        if ((peek8(BIOS_WORK_SEGMENT, tests[i].offset) & tests[i].mask) == tests[i].failing_value) {
            return tests[i].code;
        }
    }
    return 0;
}

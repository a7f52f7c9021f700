// The keyboard: a poll of the keyboard BIOS's buffer for one scan code, and
// the MS-DOS console reads.
#include "pc98/pc98.h"
#include "pc98/platform.h"

namespace {

// One MS-DOS console read; the character code arrives in AL.
uint16_t dos_console_read(uint16_t ax, uint16_t dx) {
    Regs r;
    r.ax = ax;
    r.dx = dx;
    int21(r);
    return r.al();
}

}  // namespace

uint16_t poll_scan_code() {
    Regs sense;
    sense.ax = 0x0100;
    int18(sense);
    if (sense.bh() != 0x01) {
        return KEY_NONE;
    }
    // Take out only the key the sense reported; the character is dropped.
    Regs take;
    take.ax = 0x0500;
    int18(take);
    return sense.ah();
}

uint16_t flush_and_wait_key() {
    return dos_console_read(0x0C07, 0x0000);
}

uint16_t wait_key_raw() {
    return dos_console_read(0x0700, 0x0000);
}

uint16_t flush_and_wait_key_echo() {
    return dos_console_read(0x0C01, 0x0000);
}

uint16_t poll_console_char() {
    // AL = 00h both for no character and for the character 00h.
    return dos_console_read(0x0600, 0x00FF);
}

// The PC-98 and MS-DOS services that the display and input layer is
// written against: software interrupts with the 8086 register set, the
// I/O ports, and memory at segment:offset. Nothing else of the machine is
// reachable from the programs.
#pragma once

#include <cstdint>

// The 8086 general registers as an INT call sees them. The byte halves are
// reached through the accessors; the flags are meaningful on return.
struct Regs {
    uint16_t ax = 0;
    uint16_t bx = 0;
    uint16_t cx = 0;
    uint16_t dx = 0;
    // DS:DX of a DOS call that takes a buffer. The programs' data does not
    // live in the 1 MB address space of this machine, so a far pointer to
    // it is an address of the program's own memory.
    const void* ds_dx = nullptr;
    bool cf = false;  // carry flag
    bool zf = false;  // zero flag

    uint8_t ah() const { return static_cast<uint8_t>(ax >> 8); }
    uint8_t al() const { return static_cast<uint8_t>(ax); }
    uint8_t bh() const { return static_cast<uint8_t>(bx >> 8); }
    uint8_t bl() const { return static_cast<uint8_t>(bx); }
    uint8_t ch() const { return static_cast<uint8_t>(cx >> 8); }
    uint8_t cl() const { return static_cast<uint8_t>(cx); }
    uint8_t dh() const { return static_cast<uint8_t>(dx >> 8); }
    uint8_t dl() const { return static_cast<uint8_t>(dx); }

    void set_ah(uint8_t v) { ax = high(ax, v); }
    void set_al(uint8_t v) { ax = low(ax, v); }
    void set_bh(uint8_t v) { bx = high(bx, v); }
    void set_bl(uint8_t v) { bx = low(bx, v); }
    void set_ch(uint8_t v) { cx = high(cx, v); }
    void set_cl(uint8_t v) { cx = low(cx, v); }
    void set_dh(uint8_t v) { dx = high(dx, v); }
    void set_dl(uint8_t v) { dx = low(dx, v); }

private:
    static uint16_t high(uint16_t w, uint8_t v) {
        return static_cast<uint16_t>((w & 0x00FFu) | (static_cast<unsigned>(v) << 8));
    }
    static uint16_t low(uint16_t w, uint8_t v) {
        return static_cast<uint16_t>((w & 0xFF00u) | v);
    }
};

// Software interrupts: the PC-98 BIOS (CRT, keyboard, beeper), MS-DOS, and
// MS-DOS's extended console function.
void int18(Regs& r);
void int21(Regs& r);
void intdc(Regs& r);

// I/O ports.
void port_out(uint16_t port, uint8_t value);
uint8_t port_in(uint16_t port);

// Memory at segment:offset; linear address = segment * 16 + offset, modulo
// 1 MB. Words are little-endian.
uint8_t peek8(uint16_t segment, uint16_t offset);
uint16_t peek16(uint16_t segment, uint16_t offset);
void poke8(uint16_t segment, uint16_t offset, uint8_t value);
void poke16(uint16_t segment, uint16_t offset, uint16_t value);

// The program's entry, which the machine's start-up code calls with the
// arguments that are not the machine's own. Its result's low byte is the
// exit status.
int dos_main(int argc, char** argv);

// fg_probe: a test-only program on the virtual machine that exercises the
// host. Each argument is one command, carried out in order:
//   args              argc and every argv[i] on standard output; the last command
//   text              Shift-JIS through stdio and INT 21h 40h, interleaved
//   split             one double-byte character split over two DOS writes
//   err:TEXT dos:TEXT TEXT to standard error by stdio / by INT 21h 40h
//   cls               ESC [ 2 J to standard error
//   cursor:C:R        INT DCh: the console cursor to column C, row R
//   line              one line of standard input, shown on standard output
//   key / take        INT 18h 00h (wait) / 05h (no wait)
//   wait              INT 21h 07h
//   poll:N            N senses (INT 18h 01h); a key found is taken (05h)
//   clock             INT 21h 2Ch
//   peek:SSSS:OOOO    one byte of memory
//   picture           640x480 256 colours, a palette entry, pixels, text cells
//   beep              counter #1 = 1229 and the beeper on
//   status:N          the result of the program is N
//   stop              ends the run at once, as a closed window does
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/frontend.h"
#include "pc98/platform.h"

namespace {

void dos_write(unsigned handle, const char* text, unsigned count) {
    Regs r;
    r.ax = 0x4000;
    r.bx = static_cast<uint16_t>(handle);
    r.cx = static_cast<uint16_t>(count);
    r.ds_dx = text;
    int21(r);
}

Regs bios(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    Regs r;
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    r.dx = dx;
    int18(r);
    return r;
}

unsigned hex(const char* s) { return static_cast<unsigned>(std::strtoul(s, nullptr, 16)); }

void set_palette(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
    port_out(0xA8, index);
    port_out(0xAA, green);
    port_out(0xAC, red);
    port_out(0xAE, blue);
}

// Pixel (x, y) of the 256-colour screen through the 32 KB bank window.
void put_pixel(unsigned x, unsigned y, uint8_t colour) {
    unsigned long offset = static_cast<unsigned long>(y) * 640u + x;
    poke16(0xE000, 0x0004, static_cast<uint16_t>(offset >> 15));
    poke8(0xA800, static_cast<uint16_t>(offset & 0x7FFF), colour);
}

void put_cell(unsigned column, unsigned row, uint16_t code, uint8_t attribute) {
    auto offset = static_cast<uint16_t>((row * 80u + column) * 2u);
    poke16(0xA000, offset, code);
    poke16(0xA000, static_cast<uint16_t>(offset + 0x2000), attribute);
}

void picture() {
    bios(0x3000 | 0x0C, 0x3200);         // 640x480 at 31 kHz
    bios(0x4D00, 0, 0x0100);             // 256 colours
    bios(0x4000);                        // graphics display on
    bios(0x0C00);                        // text display on
    bios(0x4200, 0, 0xC000);             // display area
    set_palette(5, 10, 20, 30);
    set_palette(6, 200, 100, 50);
    put_pixel(0, 0, 5);
    put_pixel(639, 479, 6);
    put_pixel(100, 450, 5);
    put_cell(0, 0, 0x0020, 0x45);         // red reverse space: a red cell
    put_cell(1, 0, 0x0020, 0xA5);         // cyan reverse space
}

}  // namespace

int dos_main(int argc, char** argv) {
    int result = 0;
    for (int i = 1; i < argc; ++i) {
        const char* c = argv[i];
        if (std::strcmp(c, "args") == 0) {
            std::printf("argc=%d\n", argc);
            for (int k = 0; k < argc; ++k) std::printf("argv[%d]=%s\n", k, argv[k]);
            break;  // the rest are arguments, not commands
        } else if (std::strcmp(c, "text") == 0) {
            std::fprintf(stderr, "一");
            dos_write(2, "二", 2);
            std::fprintf(stderr, "%s", "三");
            dos_write(1, "四\r\n", 4);
        } else if (std::strcmp(c, "split") == 0) {
            const char* kanji = "漢";
            dos_write(2, kanji, 1);
            dos_write(2, kanji + 1, 1);
        } else if (std::strncmp(c, "err:", 4) == 0) {
            std::fputs(c + 4, stderr);
        } else if (std::strncmp(c, "dos:", 4) == 0) {
            dos_write(2, c + 4, static_cast<unsigned>(std::strlen(c + 4)));
        } else if (std::strcmp(c, "cls") == 0) {
            std::fputs("\x1b[2J", stderr);
        } else if (std::strncmp(c, "cursor:", 7) == 0) {
            unsigned column = 0, row = 0;
            std::sscanf(c + 7, "%u:%u", &column, &row);
            Regs r;
            r.ax = 0x0300;
            r.cx = 0x0010;
            r.dx = static_cast<uint16_t>((row << 8) | (column & 0xFF));
            intdc(r);
        } else if (std::strcmp(c, "line") == 0) {
            char buf[82];
            if (std::fgets(buf, sizeof buf, stdin) == nullptr) {
                std::printf("line=EOF\n");
            } else {
                buf[std::strcspn(buf, "\n")] = '\0';
                std::printf("line=[%s]\n", buf);
            }
        } else if (std::strcmp(c, "key") == 0) {
            std::printf("key=%04x\n", bios(0x0000).ax);
        } else if (std::strcmp(c, "take") == 0) {
            Regs r = bios(0x0500);
            if (r.bh() == 1) std::printf("take=%04x\n", r.ax);
            else std::printf("take=none\n");
        } else if (std::strcmp(c, "wait") == 0) {
            Regs r;
            r.ax = 0x0700;
            int21(r);
            std::printf("char=%02x\n", r.al());
        } else if (std::strncmp(c, "poll:", 5) == 0) {
            long n = std::strtol(c + 5, nullptr, 10);
            for (long k = 1; k <= n; ++k) {
                if (bios(0x0100).bh() == 1) std::printf("sense %ld: %04x\n", k, bios(0x0500).ax);
            }
        } else if (std::strcmp(c, "clock") == 0) {
            Regs r;
            r.ax = 0x2C00;
            int21(r);
            std::printf("clock=%02u:%02u:%02u\n", r.ch(), r.cl(), r.dh());
        } else if (std::strncmp(c, "peek:", 5) == 0) {
            std::printf("peek=%02x\n", peek8(static_cast<uint16_t>(hex(c + 5)), static_cast<uint16_t>(hex(c + 10))));
        } else if (std::strcmp(c, "picture") == 0) {
            picture();
        } else if (std::strcmp(c, "beep") == 0) {
            port_out(0x3FDB, 0xCD);
            port_out(0x3FDB, 0x04);
            bios(0x1700);
        } else if (std::strcmp(c, "stop") == 0) {
            throw host::ProgramStopped{3, "stopped by the probe"};
        } else if (std::strncmp(c, "status:", 7) == 0) {
            result = std::atoi(c + 7);
        } else {
            std::printf("unknown command %s\n", c);
            return 99;
        }
    }
    return result;
}

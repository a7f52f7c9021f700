// screen_reset on an arbitrary BIOS work area (0000:0400h to 05FFh) and an
// arbitrary display left by an earlier program: one message and status 1
// with the machine untouched when its own test refuses, else the picture
// cleared and the display back in the mode it found with 16 colours, the
// graphics and text display on and the 640x400 area, and status 0.
//
// Input: the display's mode words AX and BX (16 bits each), a byte whose
// bit 0 says 256 colours are on, then pairs of an offset into the work area
// (16 bits, taken modulo 200h) and a byte to put there.
#include <algorithm>
#include <cstdint>
#include <string>

#include "fuzz/support.h"
#include "pc98/platform.h"
#include "reset/reset.h"

namespace {

constexpr uint32_t kClearedBytes = 10 * 32768;  // banks 0 to 9
constexpr uint8_t kPicture = 0xA5;

// This program's own test, in its order: false when it refuses.
bool passes(const machine::Memory& memory) {
    const auto& ram = memory.ram;
    return (ram[0x0458] & 0x80) == 0 && (ram[0x0501] & 0x08) == 0 && (ram[0x054C] & 0x04) != 0 &&
           (ram[0x045C] & 0x40) != 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::restore_display_start();
    fuzz::Bytes in(data, size);
    fuzz::Host host;
    machine::Machine& m = fuzz::power_on(&host);
    m.display.mode_ax = in.u16();
    m.display.mode_bx = in.u16();
    m.display.colors_256 = (in.u8() & 1) != 0;
    fuzz::poke_work_area(in, m);
    std::fill(m.memory.gvram.begin(), m.memory.gvram.end(), kPicture);
    const machine::Display before = m.display;
    const bool pass = passes(m.memory);

    uint32_t traced = 0;
    m.set_trace([&traced](std::string_view) { ++traced; });
    const int status = dos_main(0, nullptr);
    m.set_trace({});

    const std::string want = pass ? MSG_16_SCREEN_OK : MSG_NO_256_SCREEN;
    if (host.err != want) fuzz::fail("message of %zu bytes", host.err.size());
    if (status != (pass ? 0 : 1)) fuzz::fail("status %d", status);
    const bool cleared = fuzz::picture_is(m.memory, 0);
    const bool rest_kept =
        fuzz::all_bytes_are(m.memory.gvram.data() + kClearedBytes, m.memory.gvram.size() - kClearedBytes, kPicture);
    if (!rest_kept) fuzz::fail("banks 10 to 15 changed");
    if (!pass) {
        // Only the message: one DOS write, no BIOS call, port or register write.
        if (traced != 1 || m.display.mode_ax != before.mode_ax || m.display.mode_bx != before.mode_bx ||
            m.display.colors_256 != before.colors_256 || m.display.graphics_on != before.graphics_on ||
            m.display.display_area != before.display_area ||
            m.memory.gvram[0] != kPicture) {
            fuzz::fail("a refused machine was touched (%u traced)", traced);
        }
    } else if (!cleared || m.display.colors_256 || !m.display.graphics_on || !m.display.text_on ||
               m.display.display_area != 0xC0 || m.display.mode_ax != (before.mode_ax & 0x00FFu) ||
               m.display.mode_bx != before.mode_bx) {
        fuzz::fail("after the reset: mode %04x %04x, colours %d", m.display.mode_ax, m.display.mode_bx,
                   m.display.colors_256 ? 256 : 16);
    }
    m.attach(nullptr);
    return 0;
}

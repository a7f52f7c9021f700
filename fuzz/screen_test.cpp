// The simulation's screen test on an arbitrary BIOS work area (0000:0400h
// to 05FFh) and display state, then the final-key rule on arbitrary key
// data. A refused machine must be left exactly as it was and get the
// message of its code; a machine that passes must be in 640x480 with 256
// colours, and the final key must restore, clear or keep as its rule says.
//
// Input: key data (16 bits), the display's mode words AX and BX (16 bits
// each), then pairs of an offset into the work area (16 bits, taken modulo
// 200h) and a byte to put there.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/support.h"
#include "pc98/pc98.h"
#include "pc98/screen_mode.h"
#include "sim/sim.h"

namespace {

constexpr uint8_t kPicture = 0x5A;

// The first failing test, in the order the simulation makes them.
uint16_t expected_code(const machine::Memory& memory) {
    const auto& ram = memory.ram;
    if ((ram[0x0501] & 0x08) != 0) return GFX_ERR_HIRES;
    if ((ram[0x0458] & 0x80) != 0) return GFX_ERR_H98_NORMAL;
    if ((ram[0x054C] & 0x04) == 0) return GFX_ERR_ONLY_8_COLORS;
    if ((ram[0x054C] & 0x02) == 0) return GFX_ERR_NO_GRCG;
    if ((ram[0x045C] & 0x40) == 0) return GFX_ERR_NO_256;
    return 0;
}

bool same_display(const machine::Display& a, const machine::Display& b) {
    return a.mode_ax == b.mode_ax && a.mode_bx == b.mode_bx && a.colors_256 == b.colors_256 &&
           a.graphics_on == b.graphics_on && a.text_on == b.text_on && a.display_area == b.display_area;
}

void check_final_key(machine::Machine& m, uint16_t key, const machine::Display& before) {
    std::fill(m.memory.gvram.begin(), m.memory.gvram.end(), kPicture);
    const uint16_t result = leave_256_color_mode(key);
    const auto character = static_cast<uint8_t>(key);
    const auto scan = static_cast<uint8_t>(key >> 8);
    const bool clears = character == 0x3E || scan == 0x3E;
    const bool restores = clears || scan == 0x1C;
    const uint16_t want = fuzz::final_key_result(key);
    if (result != want) fuzz::fail("final key %04x gave %04x", key, result);
    if (!fuzz::picture_is(m.memory, clears ? 0 : kPicture)) fuzz::fail("final key %04x: picture wrong", key);
    if (m.display.colors_256 == restores) fuzz::fail("final key %04x: colours wrong", key);
    if (restores && (m.display.mode_ax != (before.mode_ax & 0x00FFu) || m.display.mode_bx != before.mode_bx ||
                     !m.display.graphics_on || !m.display.text_on)) {
        fuzz::fail("final key %04x: mode %04x %04x not restored", key, m.display.mode_ax, m.display.mode_bx);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::restore_program_start();
    fuzz::Bytes in(data, size);
    fuzz::Host host;
    machine::Machine& m = fuzz::power_on(&host);
    const uint16_t key = in.u16();
    m.display.mode_ax = in.u16();
    m.display.mode_bx = in.u16();
    fuzz::poke_work_area(in, m);
    const machine::Display before = m.display;
    const machine::Memory& memory = m.memory;
    const uint16_t want = expected_code(memory);

    uint32_t traced = 0;
    m.set_trace([&traced](std::string_view) { ++traced; });
    const uint16_t code = enter_256_color_mode();
    m.set_trace({});
    if (code != want) fuzz::fail("screen test gave %u, expected %u", code, want);

    if (code != 0) {
        if (traced != 0) fuzz::fail("a refused machine got %u calls", traced);
        if (!same_display(before, m.display)) fuzz::fail("a refused machine's display changed");
        std::string message;
        {
            fuzz::Streams streams("");
            print_screen_test_message(code);
            message = streams.err();
        }
        const bool ends_line = message.size() >= 2 && message.compare(message.size() - 2, 2, "\r\n") == 0;
        if (message.empty() || ends_line == (code == GFX_ERR_H98_NORMAL)) {
            fuzz::fail("message of code %u: %zu bytes", code, message.size());
        }
    } else {
        if (!m.display.colors_256 || m.display.mode_ax != 0x000C || (m.display.mode_bx >> 8) != 0x32 ||
            !m.display.graphics_on || !m.display.text_on || m.display.display_area != 0xC0) {
            fuzz::fail("the switch left mode %04x %04x", m.display.mode_ax, m.display.mode_bx);
        }
        if (saved_display_mode.ax != before.mode_ax || saved_display_mode.bx != before.mode_bx) {
            fuzz::fail("saved mode %04x %04x", saved_display_mode.ax, saved_display_mode.bx);
        }
        check_final_key(m, key, before);
    }
    m.attach(nullptr);
    return 0;
}

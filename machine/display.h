// The display state that the CRT BIOS and the graphics display controller
// keep: the mode words of INT 18h 30h/31h, 16 or 256 colours, graphics and
// text display on or off, the graphics display area, and the 256-entry
// palette with its index port.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace machine {

struct PaletteEntry {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
};

struct Display {
    // Power-on: 640x400 at 24 kHz with 25 text rows.
    uint16_t mode_ax = 0x0008;  // AL as INT 18h 31h returns it; AH kept 0
    uint16_t mode_bx = 0x2100;  // BH, BL
    bool colors_256 = false;
    bool graphics_on = false;
    bool text_on = true;
    std::optional<uint8_t> display_area;  // CH of the last INT 18h 42h
    std::array<PaletteEntry, 256> palette{};
    uint8_t palette_index = 0;  // port A8h

    // A mode whose BH bits 5-4 are 11 shows 480 graphics lines, any other 400.
    int graphics_lines() const { return ((mode_bx >> 12) & 0x3) == 0x3 ? 480 : 400; }
};

}  // namespace machine

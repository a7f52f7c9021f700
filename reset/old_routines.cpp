// Drawing routines of an earlier version that no program calls any more.
#include "pc98/pc98.h"
#include "reset/reset.h"

void put_pixel_256_shifted(uint16_t x, uint16_t y, uint16_t colour) {
    // The shift wraps in 16 bits, as every pixel position does.
    put_pixel_256(static_cast<uint16_t>(x + 16u), static_cast<uint16_t>(y + 8u), colour);
}

void set_palette_ramps_old() {
    // Red to yellow over the state range.
    for (uint16_t i = 1; i <= 254; ++i) {
        set_palette_entry(i, 0, 255, static_cast<uint16_t>(256u - i));
    }
    set_palette_entry(0, 0, 0, 0);
    set_palette_entry(255, 255, 255, 255);
}

void set_state_colours_old() {
    set_palette_entry(0, 0, 0, 0);
    set_palette_entry(192, 255, 64, 0);
    set_palette_entry(1, 0, 0, 255);
}

// The state palette: an agent's state byte is the palette index of its dot.
#include "pc98/pc98.h"
#include "sim/sim.h"

// set_palette_entry takes blue, red, green; these take red, green, blue.
static void set_rgb(uint16_t index, uint16_t red, uint16_t green, uint16_t blue) {
    set_palette_entry(index, blue, red, green);
}

void set_palette_ramps() {
    for (uint16_t i = 1; i <= 254; ++i) {
        set_rgb(i, 255, static_cast<uint16_t>(256 - i), 0);
    }
    // The infected shades, red at infection to orange before recovery; they
    // overwrite 128 down to 2 of the ramp above.
    for (int16_t n = 128; n >= 2; --n) {
        const int16_t green = static_cast<int16_t>((128 - n) * 3 / 2);
        set_rgb(static_cast<uint16_t>(n), 255, static_cast<uint16_t>(green), 0);
    }
    set_rgb(1, 0, 0, 255);
    set_rgb(0, 0, 0, 0);
    set_rgb(255, 255, 255, 255);
}

void set_state_colours() {
    set_rgb(0, 0, 0, 0);
    set_rgb(STATE_UNINFECTED, 102, 136, 255);
    set_rgb(STATE_RECOVERED, 0, 240, 0);
}

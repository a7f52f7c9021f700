// What the virtual display shows, as an RGB picture: graphics memory through
// the palette in 256-colour mode (black in 16-colour mode), the text layer
// over it. The screenshot and the window both draw from this.
#pragma once

#include <cstdint>
#include <vector>

#include "machine/machine.h"

namespace host {

struct Picture {
    int width = 640;
    int height = 400;           // 480 in the 640x480 mode
    std::vector<uint8_t> rgb;   // width * height * 3, rows top to bottom
};

// Loads the glyphs once (unifont_jp.hex); returns false with no font, in
// which case text cells are drawn as nothing.
bool load_font();

void render_display(const machine::Machine& m, Picture& out);

}  // namespace host

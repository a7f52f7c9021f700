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
// The same from another file (tests, or a font kept elsewhere). A later call
// replaces the glyphs; a file that cannot be read leaves no font.
bool load_font_file(const char* path);

void render_display(const machine::Machine& m, Picture& out);

}  // namespace host

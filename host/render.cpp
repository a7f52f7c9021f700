#include "host/render.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "host/charset.h"
#include "machine/text_screen.h"

namespace host {

namespace {

using machine::kTextCellHeight;
using machine::kTextCellWidth;
using machine::kTextColumns;
using machine::kTextRows;

struct Glyph {
    uint8_t width = 0;                // 0: none, 8 or 16
    std::array<uint16_t, 16> rows{};  // leftmost pixel in the top bit of width
};

// attempted is set even when the file cannot be opened, so a missing font is tried once and not
// again at every frame. loaded alone decides whether glyph_of gives out glyphs.
struct Font {
    bool attempted = false;
    bool loaded = false;
    std::vector<Glyph> glyphs = std::vector<Glyph>(0x10000);  // the BMP
};

Font& font() {
    static Font f;
    return f;
}

// A whole field of hex digits; from_chars alone would stop at the first
// other character.
template <typename T>
bool parse_hex_field(std::string_view digits, T& value) {
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    return error == std::errc{} && end == digits.data() + digits.size();
}

// "CODEPOINT:HEX" with 32 hex digits for 8x16, 64 for 16x16.
void parse_glyph_line(std::string_view line, Font& f) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0 || colon > 6) return;
    uint32_t code = 0;
    if (!parse_hex_field(line.substr(0, colon), code) || code >= f.glyphs.size()) return;
    std::string_view bitmap = line.substr(colon + 1);
    if (bitmap.size() != 32 && bitmap.size() != 64) return;
    Glyph g;
    g.width = bitmap.size() == 32 ? 8 : 16;
    std::size_t per_row = bitmap.size() / 16;
    for (std::size_t r = 0; r < 16; ++r) {
        if (!parse_hex_field(bitmap.substr(r * per_row, per_row), g.rows[r])) return;
    }
    f.glyphs[code] = g;
}

// JIS X 0208 row/cell to Unicode, looked up once through iconv.
uint32_t jis_code_point(unsigned j1, unsigned j2) {
    // The table is built on the first call, whatever its arguments; later calls only index it.
    // Bytes 0x24, 0x22 give entry 3 * 94 + 1 = 283.
    static const std::vector<uint32_t> table = [] {
        std::vector<uint32_t> t(94 * 94);
        for (unsigned a = 0; a < 94; ++a) {
            for (unsigned b = 0; b < 94; ++b) {
                t[a * 94 + b] = jis_to_unicode(static_cast<uint8_t>(a + 0x21), static_cast<uint8_t>(b + 0x21));
            }
        }
        return t;
    }();
    if (j1 < 0x21 || j1 > 0x7E || j2 < 0x21 || j2 > 0x7E) return 0;
    return table[(j1 - 0x21) * 94 + (j2 - 0x21)];
}

// Null covers no font, code point 0, a code beyond the table and an empty slot alike, so callers
// need one test and draw a blank.
const Glyph* glyph_of(uint32_t code_point) {
    const Font& f = font();
    if (!f.loaded || code_point == 0 || code_point >= f.glyphs.size()) return nullptr;
    const Glyph& g = f.glyphs[code_point];
    return g.width == 0 ? nullptr : &g;
}

// The 8 pixels of one row of a cell's glyph, leftmost in bit 7. A double-
// byte character's cells each show their half of a 16-pixel glyph; a narrow
// glyph of such a character is centred over the pair.
void cell_rows(uint16_t code, std::array<uint8_t, 16>& rows) {
    rows.fill(0);
    auto low = static_cast<unsigned>(code & 0xFF);
    auto high = static_cast<unsigned>(code >> 8);
    if (high == 0) {
        const Glyph* g = glyph_of(single_byte_to_unicode(static_cast<uint8_t>(low)));
        if (g == nullptr) return;
        for (std::size_t r = 0; r < 16; ++r) {
            rows[r] = static_cast<uint8_t>(g->width == 8 ? g->rows[r] : g->rows[r] >> 8);
        }
        return;
    }
    // The low byte plus 0x20 is the first JIS byte, the high byte without bit 7 the second. Code
    // 0x2204 gives 0x24, 0x22; 0xA204 is the right half of the same character.
    const Glyph* g = glyph_of(jis_code_point(low + 0x20, high & 0x7F));
    if (g == nullptr) return;
    bool right = (high & 0x80) != 0;
    for (std::size_t r = 0; r < 16; ++r) {
        // The shift leaves four blank pixels on each side: a narrow row 0xFF becomes 0x0FF0, so
        // the left cell gets 0x0F and the right cell 0xF0.
        unsigned wide = g->width == 16 ? g->rows[r] : static_cast<unsigned>(g->rows[r]) << 4;
        rows[r] = static_cast<uint8_t>(right ? wide : wide >> 8);
    }
}

// Does no bounds check: x and y must lie inside the picture, and rgb must already have its full
// size.
void put_rgb(Picture& out, int x, int y, uint8_t r, uint8_t g, uint8_t b) {
    std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width) + static_cast<std::size_t>(x)) * 3;
    out.rgb[i] = r;
    out.rgb[i + 1] = g;
    out.rgb[i + 2] = b;
}

void draw_graphics(const machine::Machine& m, Picture& out) {
    if (!m.display.colors_256 || !m.display.graphics_on) return;  // 16 colours: not modelled, black
    // One byte per pixel, the palette index, in rows of 640 bytes.
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            uint8_t index = m.memory.gvram[static_cast<std::size_t>(y) * 640u + static_cast<std::size_t>(x)];
            const machine::PaletteEntry& p = m.display.palette[index];
            put_rgb(out, x, y, p.red, p.green, p.blue);
        }
    }
}

void draw_text(const machine::Machine& m, Picture& out) {
    if (!m.display.text_on) return;
    for (int row = 0; row < kTextRows; ++row) {
        for (int column = 0; column < kTextColumns; ++column) {
            auto offset = static_cast<uint32_t>((row * kTextColumns + column) * 2);
            uint16_t code = m.read16(machine::kTextMemory + offset);
            uint8_t attribute = m.read8(machine::kTextMemory + machine::kTextAttributePlane + offset);
            if ((attribute & 0x01) == 0) continue;  // not shown
            // Bits 5-7: blue, red, green; the eight digital colours.
            uint8_t r = (attribute & 0x40) ? 255 : 0;
            uint8_t g = (attribute & 0x80) ? 255 : 0;
            uint8_t b = (attribute & 0x20) ? 255 : 0;
            bool reverse = (attribute & 0x04) != 0;
            std::array<uint8_t, 16> rows;
            cell_rows(code, rows);
            for (int y = 0; y < kTextCellHeight; ++y) {
                for (int x = 0; x < kTextCellWidth; ++x) {
                    bool on = ((rows[static_cast<std::size_t>(y)] >> (7 - x)) & 1) != 0;
                    int px = column * kTextCellWidth + x;
                    int py = row * kTextCellHeight + y;
                    if (py >= out.height) continue;
                    if (reverse) {
                        if (on) put_rgb(out, px, py, 0, 0, 0);
                        else put_rgb(out, px, py, r, g, b);
                    } else if (on) {
                        put_rgb(out, px, py, r, g, b);
                    }
                }
            }
        }
    }
}

}  // namespace

bool load_font_file(const char* path) {
    Font& f = font();
    f.attempted = true;
    f.loaded = false;
    std::fill(f.glyphs.begin(), f.glyphs.end(), Glyph{});
    FILE* file = std::fopen(path, "r");
    if (file == nullptr) return false;
    char line[256];
    while (std::fgets(line, sizeof line, file) != nullptr) {
        // A missing newline also occurs on a last line that just ends with the file; feof tells
        // that case apart, and the line is still parsed.
        if (std::strchr(line, '\n') == nullptr && !std::feof(file)) {
            // An overlong line is no glyph: skip the rest of it.
            int c;
            while ((c = std::fgetc(file)) != EOF && c != '\n') {
            }
            continue;
        }
        parse_glyph_line(line, f);
    }
    std::fclose(file);
    // Reaching the end counts as loaded even if no line held a usable glyph.
    f.loaded = true;
    return true;
}

bool load_font() {
    if (!font().attempted) load_font_file(FEVERGRID_UNIFONT_HEX);
    return font().loaded;
}

void render_display(const machine::Machine& m, Picture& out) {
    out.width = 640;
    out.height = m.display.graphics_lines();
    // assign also clears what an earlier frame left in a reused Picture; draw_graphics may return
    // without painting and relies on this black.
    out.rgb.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 3, 0);
    draw_graphics(m, out);
    load_font();
    draw_text(m, out);
}

}  // namespace host

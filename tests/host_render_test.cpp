// The picture of the display, through the PNG screenshot: graphics memory
// through the palette, the text layer over it with its attribute colours,
// reverse and hidden cells, the unifont glyphs.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>

#include "host/render.h"
#include "host/screenshot.h"
#include "tests/host_png.h"
#include "tests/test_machine.h"

namespace {

using Rgb = std::array<uint8_t, 3>;
// Draws known text cells and graphics bytes into a machine, has the host write a screenshot,
// decodes it and compares pixels. The fixture fills graphics memory with one palette entry, so
// wherever no text is drawn kUnder shows through. The expected glyph shapes come from font_rows,
// which parses the font file separately from the renderer, so a fault in the host's font loading
// cannot hide in both sides of a comparison.
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kUnder{10, 20, 30};  // palette entry 5, under the text

// The rows of a glyph as the font file has them, read on their own here.
std::vector<unsigned> font_rows(unsigned code_point, unsigned& width) {
    std::ifstream f(FEVERGRID_UNIFONT_HEX);
    std::string line;
    while (std::getline(f, line)) {
        std::size_t colon = line.find(':');
        if (colon == std::string::npos || std::stoul(line.substr(0, colon), nullptr, 16) != code_point) continue;
        std::string hex = line.substr(colon + 1);
        // Every glyph has 16 rows, so 64 hex digits are 4 digits or 16 pixels a row; another
        // length is read as 2 digits or 8 pixels a row.
        width = hex.size() == 64 ? 16 : 8;
        std::size_t per = width / 4;
        std::vector<unsigned> rows;
        for (std::size_t r = 0; r < 16; ++r) rows.push_back(static_cast<unsigned>(std::stoul(hex.substr(r * per, per), nullptr, 16)));
        return rows;
    }
    // Width 0 marks a glyph that was not found. The empty rows alone would not, because
    // expect_cell takes them as a cell with nothing lit.
    width = 0;
    return {};
}

class RenderTest : public fgtest::MachineTest {
protected:
    void SetUp() override {
        fgtest::MachineTest::SetUp();
        ASSERT_TRUE(host::load_font());
        // 640x480, 256 colours, graphics on; entry 5 everywhere.
        m.display.mode_ax = 0x000C;
        m.display.mode_bx = 0x3200;
        m.display.colors_256 = true;
        m.display.graphics_on = true;
        m.display.palette[5] = {10, 20, 30};
        m.display.palette[6] = {200, 100, 50};
        m.memory.gvram.fill(5);
        // The process id keeps test processes that run at the same time from writing over each
        // other's picture.
        path = ::testing::TempDir() + "fg_render_" + std::to_string(getpid()) + ".png";
    }
    void TearDown() override {
        std::remove(path.c_str());
        fgtest::MachineTest::TearDown();
    }
    // Codes and attributes lie in two parallel areas 2000h bytes apart, one word per cell and 80
    // cells per row: column 1 of row 2 is at offset (2 * 80 + 1) * 2 = 322 in both.
    void cell(unsigned column, unsigned row, uint16_t code, uint8_t attribute) {
        m.write16(0xA0000 + (row * 80 + column) * 2, code);
        m.write16(0xA2000 + (row * 80 + column) * 2, attribute);
    }
    // Uses EXPECT checks because gtest's ASSERT macros cannot return from a function that yields a
    // value.
    fgtest::Png shot() {
        EXPECT_EQ(host::write_screenshot(m, path), "");
        fgtest::Png png = fgtest::read_png(path);
        EXPECT_TRUE(png.ok);
        EXPECT_TRUE(png.rgb);
        return png;
    }
    // Every pixel of a cell: the glyph's in `on`, the rest in `off`.
    static void expect_cell(const fgtest::Png& p, unsigned column, unsigned row, const std::vector<unsigned>& rows,
                            unsigned shift, Rgb on, Rgb off) {
        for (unsigned y = 0; y < 16; ++y) {
            for (unsigned x = 0; x < 8; ++x) {
                // Moves the wanted pixel down to bit 0, with bit 7 as the leftmost: x = 0 shifts
                // right by 7, x = 7 not at all. Empty rows stand for a cell where all pixels must
                // be off.
                bool lit = rows.empty() ? false : ((rows[y] << shift) >> (7 - x) & 1) != 0;
                ASSERT_EQ(p.at(static_cast<int>(column * 8 + x), static_cast<int>(row * 16 + y)), lit ? on : off)
                    << "cell " << column << "," << row << " pixel " << x << "," << y;
            }
        }
    }
    std::string path;
};

TEST_F(RenderTest, GraphicsThroughThePaletteIn640x480) {
    cell(0, 0, 0x0020, 0x00);  // nothing shown over the pixels looked at
    m.memory.gvram[0] = 6;
    // The last pixel, index 307199. Checking the neighbours of both corners as well catches a
    // wrong row stride or a shift by one pixel.
    m.memory.gvram[479 * 640 + 639] = 6;
    fgtest::Png p = shot();
    ASSERT_EQ(p.width, 640);
    ASSERT_EQ(p.height, 480);
    EXPECT_EQ(p.at(0, 0), (Rgb{200, 100, 50}));
    EXPECT_EQ(p.at(1, 0), kUnder);
    EXPECT_EQ(p.at(639, 479), (Rgb{200, 100, 50}));
    EXPECT_EQ(p.at(639, 478), kUnder);
}

TEST_F(RenderTest, OtherModesShow400LinesAndSixteenColoursOrADarkScreenShowBlack) {
    m.display.mode_bx = 0x2100;
    fgtest::Png p = shot();
    EXPECT_EQ(p.height, 400);
    EXPECT_EQ(p.at(639, 399), kUnder);
    m.display.colors_256 = false;
    EXPECT_EQ(shot().at(639, 399), kBlack);
    m.display.colors_256 = true;
    m.display.graphics_on = false;
    EXPECT_EQ(shot().at(639, 399), kBlack);
}

// Attribute bits 5-7: blue, red, green.
struct Colour {
    uint8_t bits;
    Rgb rgb;
};
// Mixed colours are the sum of their bits: A0h is 80h green plus 20h blue, which gives {0, 255,
// 255}.
constexpr Colour kColours[] = {
    {0x00, {0, 0, 0}},       {0x20, {0, 0, 255}},   {0x40, {255, 0, 0}},   {0x60, {255, 0, 255}},
    {0x80, {0, 255, 0}},     {0xA0, {0, 255, 255}}, {0xC0, {255, 255, 0}}, {0xE0, {255, 255, 255}},
};

TEST_F(RenderTest, EachAttributeColourPlainAndReversed) {
    unsigned width = 0;
    std::vector<unsigned> a = font_rows('A', width);
    ASSERT_EQ(width, 8u);
    for (unsigned i = 0; i < 8; ++i) {
        // Bit 0 makes a cell visible and bit 2 reverses it, so the three rows use 01h, 05h and 04h
        // on top of the colour bits.
        cell(i, 2, 'A', static_cast<uint8_t>(kColours[i].bits | 0x01));
        cell(i, 3, 'A', static_cast<uint8_t>(kColours[i].bits | 0x05));
        cell(i, 4, 'A', static_cast<uint8_t>(kColours[i].bits | 0x04));  // reverse but hidden
    }
    fgtest::Png p = shot();
    for (unsigned i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        expect_cell(p, i, 2, a, 0, kColours[i].rgb, kUnder);
        // Reversed, the glyph itself turns black and the rest of the cell takes the colour,
        // covering the graphics below.
        expect_cell(p, i, 3, a, 0, kBlack, kColours[i].rgb);
        expect_cell(p, i, 4, {}, 0, kUnder, kUnder);
    }
}

TEST_F(RenderTest, DoubleByteCharactersOverTheirTwoCells) {
    cell(0, 0, 0x3F2A, 0xE1);  // 平: a 16x16 glyph
    // The right-hand cell repeats the code with bit 15 set, 3F2Ah becoming BF2Ah. The low byte is
    // the first JIS byte less 20h and the high byte is the second, so JIS 215Fh is stored as
    // 5F01h.
    cell(1, 0, 0xBF2A, 0xE1);
    cell(2, 0, 0x5F01, 0x41);  // × (JIS 215Fh): an 8x16 glyph, centred over the pair
    cell(3, 0, 0xDF01, 0x41);
    cell(4, 0, 0x00B1, 0x81);  // a half-width katakana in one cell
    fgtest::Png p = shot();
    unsigned width = 0;
    std::vector<unsigned> hei = font_rows(0x5E73, width);
    ASSERT_EQ(width, 16u);
    std::vector<unsigned> left, right;
    for (unsigned r : hei) {
        // A 16-pixel row is split at the cell border: the high byte belongs to the left cell, the
        // low byte to the right.
        left.push_back(r >> 8);
        right.push_back(r & 0xFF);
    }
    expect_cell(p, 0, 0, left, 0, {255, 255, 255}, kUnder);
    expect_cell(p, 1, 0, right, 0, {255, 255, 255}, kUnder);
    std::vector<unsigned> times = font_rows(0x00D7, width);
    ASSERT_EQ(width, 8u);
    std::vector<unsigned> tl, tr;
    for (unsigned r : times) {
        // Centring leaves 4 blank pixels on each side of the pair: a row of FFh becomes 0FF0h, so
        // 0Fh falls in the left cell and F0h in the right.
        tl.push_back((r << 4) >> 8);
        tr.push_back((r << 4) & 0xFF);
    }
    expect_cell(p, 2, 0, tl, 0, {255, 0, 0}, kUnder);
    expect_cell(p, 3, 0, tr, 0, {255, 0, 0}, kUnder);
    std::vector<unsigned> ka = font_rows(0xFF71, width);
    expect_cell(p, 4, 0, ka, 0, {0, 255, 0}, kUnder);
}

TEST_F(RenderTest, TextDisplayOffShowsNoText) {
    // A reversed blank lights its whole cell in the colour, so one pixel is enough to tell whether
    // text is drawn.
    cell(0, 0, 0x0020, 0xE5);
    m.display.text_on = false;
    EXPECT_EQ(shot().at(0, 0), kUnder);
    m.display.text_on = true;
    EXPECT_EQ(shot().at(0, 0), (Rgb{255, 255, 255}));
}

TEST_F(RenderTest, TheTextLayerIs25RowsOver480Lines) {
    cell(0, 24, 0x0020, 0xE5);
    cell(0, 25, 0x0020, 0xE5);  // row 25 is written but never shown
    fgtest::Png p = shot();
    EXPECT_EQ(p.at(0, 399), (Rgb{255, 255, 255}));
    EXPECT_EQ(p.at(0, 400), kUnder);
}

TEST_F(RenderTest, WithoutAFontTextIsNotDrawn) {
    cell(0, 0, 'A', 0xE1);
    // The failed load has to drop the font that SetUp loaded, or the letter would still be drawn
    // below.
    EXPECT_FALSE(host::load_font_file("/nonexistent/unifont.hex"));
    fgtest::Png p = shot();
    expect_cell(p, 0, 0, {}, 0, kUnder, kUnder);
    // Loads a font again so that the process is not left without one.
    EXPECT_TRUE(host::load_font_file(FEVERGRID_UNIFONT_HEX));
}

// The font reader on lines a hex font file may hold, each for its own
// character: which are glyphs and which are passed over.
struct FontLine {
    const char* what;
    char character;
    std::string line;
    bool glyph;
};

// Row r of a test glyph: a pattern that differs in every row.
unsigned test_row(unsigned r) { return (r * 37u + 1u) & 0xFFu; }

std::string test_bitmap(unsigned digits_per_row, bool lower_case = false) {
    std::string hex;
    char buf[8];
    for (unsigned r = 0; r < 16; ++r) {
        unsigned value = digits_per_row == 4 ? test_row(r) << 8 | test_row(r) : test_row(r);
        std::snprintf(buf, sizeof buf, lower_case ? "%0*x" : "%0*X", static_cast<int>(digits_per_row), value);
        hex += buf;
    }
    return hex;
}

class FontFileTest : public RenderTest {
protected:
    void TearDown() override {
        std::remove(font_path.c_str());
        EXPECT_TRUE(host::load_font_file(FEVERGRID_UNIFONT_HEX));  // the next test finds the real font
        RenderTest::TearDown();
    }
    std::string font_path = ::testing::TempDir() + "fg_font_" + std::to_string(getpid()) + ".hex";
};

TEST_F(FontFileTest, OnlyWellFormedLinesAreGlyphs) {
    const std::string narrow = test_bitmap(2);
    const FontLine lines[] = {
        {"an 8x16 glyph", 'A', "0041:" + narrow, true},
        {"a 16x16 glyph, its left half in one cell", 'B', "0042:" + test_bitmap(4), true},
        {"lower-case digits and a CR LF end", 'C', "0043:" + test_bitmap(2, true) + "\r", true},
        {"a code point of six digits", 'D', "000044:" + narrow, true},
        {"one digit short", 'E', "0045:" + narrow.substr(1), false},
        {"one digit over", 'F', "0046:" + narrow + "0", false},
        {"a letter that is no hex digit", 'G', "0047:" + narrow.substr(0, 31) + "G", false},
        {"a sign before the code point", 'H', "+048:" + narrow, false},
        {"no colon", 'I', "0049" + narrow, false},
        {"a code point of seven digits", 'J', "000004A:" + narrow, false},
        {"a line too long for the reader", 'K', "004B:" + std::string(300, 'F'), false},
        {"the line after a long one", 'L', "004C:" + narrow, true},
        {"a space inside the bitmap", 'M', "004D:" + narrow.substr(0, 10) + " " + narrow.substr(11), false},
    };
    {
        std::ofstream f(font_path, std::ios::binary);
        f << "10041:" << narrow << "\n";  // beyond the BMP: passed over, no harm
        for (const FontLine& l : lines) f << l.line << "\n";
    }
    ASSERT_TRUE(host::load_font_file(font_path.c_str()));
    m.display.graphics_on = false;  // black under the text
    for (std::size_t i = 0; i < std::size(lines); ++i) {
        cell(static_cast<unsigned>(i), 0, static_cast<uint8_t>(lines[i].character), 0xE1);
    }
    fgtest::Png p = shot();
    std::vector<unsigned> rows;
    for (unsigned r = 0; r < 16; ++r) rows.push_back(test_row(r));
    for (std::size_t i = 0; i < std::size(lines); ++i) {
        SCOPED_TRACE(lines[i].what);
        expect_cell(p, static_cast<unsigned>(i), 0, lines[i].glyph ? rows : std::vector<unsigned>{}, 0,
                    {255, 255, 255}, kBlack);
    }
}

TEST(Screenshot, AnUnwritablePathIsAnError) {
    host::Picture picture;
    picture.rgb.assign(640 * 400 * 3, 0);
    EXPECT_NE(host::write_png(picture, "/nonexistent/dir/shot.png").find("/nonexistent/dir/shot.png"), std::string::npos);
}

}  // namespace

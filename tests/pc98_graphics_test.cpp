// The banked 256-colour graphics memory and the palette ports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "pc98/pc98.h"
#include "tests/row_name.h"
#include "tests/test_machine.h"

namespace {

using Trace = std::vector<std::string>;

// Turns a bank and an offset in its 32 KiB window into an index into the flat gvram array, which
// lets the tests check banked drawing without going through the window. The drawing tests place
// pixels, read gvram directly and look at the bank left selected. The palette tests do the same
// for the order and width of the port writes.
uint32_t address(uint32_t bank, uint32_t window_offset) {
    return bank * 32768 + window_offset;
}

// Shows that a draw touched nothing else. It relies on graphics memory starting out zero and on
// the test colours having a nonzero low byte.
size_t nonzero_bytes(const machine::Memory& memory) {
    return static_cast<size_t>(
        std::count_if(memory.gvram.begin(), memory.gvram.end(), [](uint8_t b) { return b != 0; }));
}

// ---- pixel addressing ------------------------------------------------------

struct Pixel {
    const char* name;
    uint16_t x;
    uint16_t y;
    uint32_t bank;
    uint32_t window_offset;
};

class PixelTest : public fgtest::MachineParamTest<Pixel> {};

TEST_P(PixelTest, LandsInItsBankAndWindowOffset) {
    const Pixel& c = GetParam();
    put_pixel_256(c.x, c.y, 0x01A5);  // only the low byte counts
    EXPECT_EQ(m.memory.gvram[address(c.bank, c.window_offset)], 0xA5);
    EXPECT_EQ(nonzero_bytes(m.memory), 1u);
    EXPECT_EQ(m.memory.pegc.bank, c.bank);

    // Selects a wrong bank on purpose: a read that trusted the bank left by the write would fail
    // here.
    m.memory.pegc.bank = 15;  // the read selects its own bank
    EXPECT_EQ(get_pixel_256(c.x, c.y), 0x00A5);
    EXPECT_EQ(m.memory.pegc.bank, c.bank);
}

INSTANTIATE_TEST_SUITE_P(Edges, PixelTest,
                         ::testing::Values(Pixel{"TopLeft", 0, 0, 0, 0}, Pixel{"BottomRight", 639, 479, 9, 12287},
                                           Pixel{"X640IsRowOne", 640, 0, 0, 640},
                                           Pixel{"Row480WrittenUnseen", 0, 480, 9, 12288},
                                           Pixel{"Row820WrapsIntoBank0", 0, 820, 0, 512},
                                           Pixel{"X32768", 32768, 0, 1, 0},
                                           Pixel{"LargestPosition", 65535, 65535, 1, 32127}),
                         fgtest::RowName());

class PixelWrapTest : public fgtest::MachineTest {};

TEST_F(PixelWrapTest, Row820IsTheShownPixel512OfRow0) {
    // Nothing stops a row far below the screen from overwriting a visible pixel.
    put_pixel_256(0, 820, 0x5A);
    EXPECT_EQ(get_pixel_256(512, 0), 0x5A);
}

// ---- field dots ------------------------------------------------------------

struct FieldDot {
    const char* name;
    uint16_t cx;
    uint16_t cy;
    // The left pixel is at x = 319 + 2 * cx, y = 2 + 2 * cy, and the right one follows it in
    // memory, even across a row or bank boundary.
    uint32_t first;   // graphics memory address of the left pixel
    uint32_t second;  // and of the right one
    uint16_t bank_after;
};

class FieldDotTest : public fgtest::MachineParamTest<FieldDot> {};

TEST_P(FieldDotTest, BothPixelsGetTheColour) {
    const FieldDot& c = GetParam();
    put_field_dot(c.cx, c.cy, 0x0280);
    EXPECT_EQ(m.memory.gvram[c.first], 0x80);
    EXPECT_EQ(m.memory.gvram[c.second], 0x80);
    EXPECT_EQ(nonzero_bytes(m.memory), 2u);
    // The bank of the second pixel stays selected. In the boundary case that is 4, although the
    // first pixel went to bank 3.
    EXPECT_EQ(m.memory.pegc.bank, c.bank_after);
}

INSTANTIATE_TEST_SUITE_P(Cells, FieldDotTest,
                         ::testing::Values(
                             // (319, 2) and (320, 2)
                             FieldDot{"Origin", 0, 0, 2 * 640 + 319, 2 * 640 + 320, 0},
                             // (511, 204) ends bank 3, (512, 204) opens bank 4
                             FieldDot{"AcrossTheBankBoundary", 96, 101, address(3, 32767), address(4, 0), 4},
                             // (639, 2) and (0, 3)
                             FieldDot{"RightEdgeGoesOnInTheNextRow", 160, 0, 2 * 640 + 639, 3 * 640, 0},
                             // px and py wrap in 16 bits: (317, 0) and (318, 0)
                             FieldDot{"SixteenBitWrap", 65535, 65535, 317, 318, 0}),
                         fgtest::RowName());

// ---- clearing --------------------------------------------------------------

class ClearTest : public fgtest::MachineTest {};

TEST_F(ClearTest, ZeroesBanks0To9OnlyAndLeavesBank9Selected) {
    // Filling with FFh makes both a missed byte in banks 0 to 9 and a stray zero beyond them
    // visible.
    m.memory.gvram.fill(0xFF);
    m.memory.pegc.bank = 5;
    EXPECT_EQ(clear_vram_256(), VRAM_BANK_COUNT);
    // Ten banks are 327680 bytes. The 640 by 480 screen needs 307200, which nine banks would not
    // hold.
    const auto cleared_end = m.memory.gvram.begin() + 10 * 32768;
    EXPECT_TRUE(std::all_of(m.memory.gvram.begin(), cleared_end, [](uint8_t b) { return b == 0; }));
    EXPECT_TRUE(std::all_of(cleared_end, m.memory.gvram.end(), [](uint8_t b) { return b == 0xFF; }));
    EXPECT_EQ(m.memory.pegc.bank, 9);
}

// ---- palette ---------------------------------------------------------------

class PaletteTest : public fgtest::MachineTest {};

TEST_F(PaletteTest, ArgumentOrderAgainstPortOrder) {
    start_trace();
    // Arguments run blue, red, green, but the ports are written green, red, blue. Three different
    // values expose a swap. The index has to go out first, since components land in the entry
    // selected at that moment.
    set_palette_entry(0x17, /*blue*/ 0x11, /*red*/ 0x22, /*green*/ 0x33);
    const Trace expected = {"out 00a8 17", "out 00aa 33", "out 00ac 22", "out 00ae 11"};
    EXPECT_EQ(trace, expected);
    const machine::PaletteEntry& e = m.display.palette[0x17];
    EXPECT_EQ(e.red, 0x22);
    EXPECT_EQ(e.green, 0x33);
    EXPECT_EQ(e.blue, 0x11);
}

TEST_F(PaletteTest, OnlyLowBytesAreWritten) {
    // 0105h selects entry 05h, and 256 and 0100h both become 0 rather than saturating at 255.
    set_palette_entry(0x0105, /*blue*/ 256, /*red*/ 0x01FF, /*green*/ 0x0100);
    const machine::PaletteEntry& e = m.display.palette[0x05];
    EXPECT_EQ(e.blue, 0);
    EXPECT_EQ(e.red, 0xFF);
    EXPECT_EQ(e.green, 0);
}

TEST_F(PaletteTest, ResetEntry0MakesItBlack) {
    set_palette_entry(0, 0x40, 0x50, 0x60);
    set_palette_entry(1, 0x40, 0x50, 0x60);
    reset_palette_entry_0();
    const machine::PaletteEntry& e = m.display.palette[0];
    // The OR is zero only if all three components are.
    EXPECT_EQ(e.red | e.green | e.blue, 0);
    // Entry 1 was given the same colour and must keep it, so the reset touches entry 0 alone.
    EXPECT_EQ(m.display.palette[1].red, 0x50);
}

}  // namespace

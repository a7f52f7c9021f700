// The text screen writer, the fill and the bottom row. Compiled to
// Shift-JIS (CP932), so the Japanese literals are the bytes the programs hold.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "pc98/pc98.h"
#include "tests/row_name.h"
#include "tests/test_machine.h"

namespace {

using Words = std::vector<uint16_t>;
using Trace = std::vector<std::string>;

// Codes and attributes lie in two parallel planes 2000h bytes apart, at two bytes a cell, so each
// plane has 4096 cells although 80 x 25 shows only 2000.
constexpr uint32_t kText = 0xA0000;
constexpr uint32_t kAttributes = 0xA2000;
constexpr uint16_t kBlank = 0x0020;  // what MS-DOS leaves in every cell
constexpr uint16_t kBlankAttribute = 0x00E1;

class TextTest : public fgtest::MachineTest {
protected:
    // Words are stored low byte first. The address is linear, already segment * 16 + offset.
    uint16_t word(uint32_t address) const {
        return static_cast<uint16_t>(m.memory.ram[address] | (m.memory.ram[address + 1] << 8));
    }
    // Cells are counted straight through the rows: column c of row r is cell r * 80 + c.
    uint16_t code(uint32_t cell) const { return word(kText + cell * 2); }
    uint16_t attribute(uint32_t cell) const { return word(kAttributes + cell * 2); }
    Words codes(uint32_t first, uint32_t count) const {
        Words w;
        for (uint32_t i = 0; i < count; ++i) w.push_back(code(first + i));
        return w;
    }
};

// ---- put_text --------------------------------------------------------------

struct TextCase {
    const char* name;
    const char* text;
    // One word for each cell, so a double-byte character takes two entries, its left half and then
    // its right half.
    Words cells;
};

class PutTextTest : public TextTest, public ::testing::WithParamInterface<TextCase> {};

// The cells on both sides of the text are checked too, so a start one cell early or a write one
// cell too long fails even when the text itself is right.
TEST_P(PutTextTest, CellsAndAttributes) {
    const TextCase& c = GetParam();
    constexpr uint32_t first = 3 * 80 + 5;
    EXPECT_EQ(put_text(5, 3, ATTR_CYAN, c.text), 0);
    const auto n = static_cast<uint32_t>(c.cells.size());
    EXPECT_EQ(codes(first, n), c.cells);
    for (uint32_t i = 0; i < n; ++i) EXPECT_EQ(attribute(first + i), ATTR_CYAN) << "cell " << i;
    EXPECT_EQ(code(first - 1), kBlank);
    EXPECT_EQ(code(first + n), kBlank) << "nothing past the text";
    EXPECT_EQ(attribute(first + n), kBlankAttribute);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, PutTextTest,
    ::testing::Values(
        TextCase{"Heijou", "[ 平 常 ]", {0x005B, 0x0020, 0x3F2A, 0xBF2A, 0x0020, 0x6F1E, 0xEF1E, 0x0020, 0x005D}},
        TextCase{"Kakuri", "隔離", {0x5613, 0xD613, 0x252E, 0xA52E}},
        TextCase{"UnconvertedLeadF0", "\xF0\x40", {0xF020, 0x7020}},
        TextCase{"BackslashAlone", "a\\b", {0x0061, 0x00EE, 0x0062}},
        TextCase{"BackslashAsTrailByte", "表", {0x3D29, 0xBD29}},  // 95h 5Ch
        TextCase{"HalfWidthKatakana", "ｸﾞ", {0x00B8, 0x00DE}}, TextCase{"Lead80", "\x80\x40", {0x21FF, 0xA1FF}},
        TextCase{"TrailBytesInAsciiRange", "×ー", {0x5F01, 0xDF01, 0x3C01, 0xBC01}},
        TextCase{"WaveDashParallelMinus", "～∥－", {0x4101, 0xC101, 0x4201, 0xC201, 0x5D01, 0xDD01}}),
    fgtest::RowName());

// The 4000h bytes compared span both planes, so a stray attribute would be noticed as well as a
// stray code.
TEST_F(TextTest, EmptyTextWritesNothing) {
    const std::vector<uint8_t> before(m.memory.ram.begin() + kText,
                                      m.memory.ram.begin() + kText + 0x4000);
    EXPECT_EQ(put_text(0, 0, ATTR_WHITE, ""), 0);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), m.memory.ram.begin() + kText));
}

// Here the byte after the lead is the terminator. Neither half is written, and cell 2 keeps both
// its code and its attribute.
TEST_F(TextTest, TextEndingInALeadByteDropsIt) {
    char text[] = "AB\x88";
    const std::string copy = text;
    EXPECT_EQ(put_text(0, 0, ATTR_RED, text), 0);
    EXPECT_EQ(codes(0, 3), (Words{0x0041, 0x0042, kBlank}));
    EXPECT_EQ(attribute(2), kBlankAttribute);
    EXPECT_EQ(copy, text);
}

TEST_F(TextTest, CountEndingOnALeadByteStopsThere) {
    // The inner routine never reads past its count for a trail byte.
    const char text[] = {'A', '\x88', 'B'};
    // The count 2 takes in A and 88h but not B. Taking B as the trail byte would put the left half
    // of a character in cell 1, which must stay blank.
    EXPECT_EQ(put_text_cells(text, 2, text_cell_address(0, 0), ATTR_WHITE), 0);
    EXPECT_EQ(codes(0, 2), (Words{0x0041, kBlank}));
}

// Nothing special happens at the right edge: the cells are consecutive, so the right half lands in
// cell 80, which is column 0 of row 1.
TEST_F(TextTest, DoubleByteCharacterWrapsFromColumn79) {
    put_text(79, 0, ATTR_GREEN, "隔");
    EXPECT_EQ(code(79), 0x5613);
    EXPECT_EQ(code(80), 0xD613);
    EXPECT_EQ(attribute(80), ATTR_GREEN);
}

// Text is not clipped at the last shown row. It starts at cell 24 * 80 + 78 = 1998, so c and d go
// to cells 2000 and 2001, the first two of row 25, off the screen.
TEST_F(TextTest, BottomRowTextGoesOnInTheRowBelow) {
    put_text(78, 24, ATTR_CYAN, "abcd");
    EXPECT_EQ(codes(24 * 80 + 78, 4), (Words{0x61, 0x62, 0x63, 0x64}));
}

// The rest of an older, longer text stays, in its own colour. A caller that writes a shorter text
// over it has to pad with spaces.
TEST_F(TextTest, OverwriteLeavesTheTail) {
    put_text(10, 1, ATTR_WHITE, "ABCDEF");
    put_text(10, 1, ATTR_RED, "XY");
    EXPECT_EQ(codes(90, 6), (Words{'X', 'Y', 'C', 'D', 'E', 'F'}));
    EXPECT_EQ(attribute(91), ATTR_RED);
    EXPECT_EQ(attribute(92), ATTR_WHITE);
}

// The text segment is a word in the system area, low byte first. A segment remembered from the
// first call would put B over A in cell 0; read anew, A100h sends it to linear address A1000h.
TEST_F(TextTest, SegmentIsReadAnewOnEveryCall) {
    put_text(0, 0, ATTR_WHITE, "A");
    m.memory.ram[0x0632] = 0x00;  // 0060:0032h = A100h
    m.memory.ram[0x0633] = 0xA1;
    put_text(0, 0, ATTR_WHITE, "B");
    EXPECT_EQ(code(0), 0x0041);
    EXPECT_EQ(word(0xA1000), 0x0042);
}

struct CellAddress {
    const char* name;
    int16_t column;
    int16_t row;
    // The segment is in the high 16 bits and the offset in the low 16, so this is not a linear
    // address.
    uint32_t address;
};

class CellAddressTest : public TextTest, public ::testing::WithParamInterface<CellAddress> {};

TEST_P(CellAddressTest, OffsetIsFormedIn16Bits) {
    const CellAddress& c = GetParam();
    EXPECT_EQ(text_cell_address(c.column, c.row), c.address);
}

INSTANTIATE_TEST_SUITE_P(Cells, CellAddressTest,
                         ::testing::Values(CellAddress{"Origin", 0, 0, 0xA0000000},
                                           CellAddress{"LastShownCell", 79, 24, 0xA0000F9E},
                                           CellAddress{"ColumnMinusOneWraps", -1, 0, 0xA000FFFE},
                                           CellAddress{"Row410Wraps", 0, 410, 0xA0000040}),
                         fgtest::RowName());

// Every JIS X 0208 character of the Shift-JIS lead ranges against glibc's
// own CP932 to EUC-JP conversion: the EUC bytes less 80h are j1 and j2.
TEST_F(TextTest, EveryJisCharacterMatchesIconv) {
    iconv_t to_euc = iconv_open("EUC-JP", "CP932");
    iconv_t to_sjis = iconv_open("CP932", "EUC-JP");
    ASSERT_NE(to_euc, reinterpret_cast<iconv_t>(-1));
    ASSERT_NE(to_sjis, reinterpret_cast<iconv_t>(-1));
    auto convert = [](iconv_t cd, const char* in, size_t in_size, char* out) -> size_t {
        // A call with null buffers puts the converter back in its initial state, so a pair that
        // failed before cannot affect this one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in);
        char* dst = out;
        size_t in_left = in_size;
        size_t out_left = 8;
        // A failed conversion returns 0, which the callers' tests for exactly 2 bytes turn into a
        // skipped pair.
        if (iconv(cd, &src, &in_left, &dst, &out_left) == static_cast<size_t>(-1)) return 0;
        return 8 - out_left;
    };
    int checked = 0;
    for (unsigned s1 = 0x81; s1 <= 0xEF; ++s1) {
        // A0h to DFh are not lead bytes: the half-width katakana lie there, one byte each.
        if (s1 >= 0xA0 && s1 < 0xE0) continue;
        for (unsigned s2 = 0x40; s2 <= 0xFC; ++s2) {
            // The third byte ends the string for put_text, while iconv is told to take only two.
            const char sjis[3] = {static_cast<char>(s1), static_cast<char>(s2), 0};
            char euc[8];
            if (convert(to_euc, sjis, 2, euc) != 2) continue;
            const auto e1 = static_cast<uint8_t>(euc[0]);
            const auto e2 = static_cast<uint8_t>(euc[1]);
            if (e1 < 0xA1 || e2 < 0xA1) continue;  // not JIS X 0208
            // CP932 holds some characters twice (NEC and IBM rows); only the
            // pair that EUC-JP maps back to is the character's JIS code.
            char back[8];
            if (convert(to_sjis, euc, 2, back) != 2 || std::memcmp(back, sjis, 2) != 0) continue;

            put_text(0, 0, ATTR_WHITE, sjis);
            const auto j1 = static_cast<uint16_t>(e1 - 0x80);
            const auto j2 = static_cast<uint16_t>(e2 - 0x80);
            // For 平 the EUC bytes are CAh BFh, so j1 is 4Ah and j2 is 3Fh, and the left half must
            // be 3F2Ah.
            const auto left = static_cast<uint16_t>((j2 << 8) | (j1 - 0x20));
            const auto right = static_cast<uint16_t>(((j2 + 0x80) << 8) | (j1 - 0x20));
            ASSERT_EQ(code(0), left) << std::hex << s1 << ' ' << s2;
            ASSERT_EQ(code(1), right) << std::hex << s1 << ' ' << s2;
            ++checked;
        }
    }
    iconv_close(to_euc);
    iconv_close(to_sjis);
    // JIS X 0208's 6,879 characters but six that glibc's EUC-JP does not
    // take from CP932 (～ ∥ － ￠ ￡ ￢); the table above has three of them.
    EXPECT_EQ(checked, 6879 - 6);
}

// ---- fill, clear, bottom row, cursor ---------------------------------------

TEST_F(TextTest, FillWithE1HidesEveryCell) {
    start_trace();
    fill_text_screen(0x00E1);
    EXPECT_EQ(trace, Trace{"int 18 ax=1600 bx=0000 cx=0000 dx=00e1 -> "
                           "ax=1600 bx=0000 cx=0000 dx=00e1 cf=0 zf=0"});
    // All 4096 cells are read, not just the 2000 shown. E1h ends up in the code plane, while bit 0
    // of the attribute, the bit that makes a cell visible, is clear.
    for (uint32_t cell = 0; cell < 4096; ++cell) {
        ASSERT_EQ(attribute(cell) & 0x01, 0) << "cell " << cell << " is shown";
        ASSERT_EQ(code(cell), 0x00E1);
    }
}

TEST_F(TextTest, ClearGivesWhiteSpaces) {
    // A red x makes cell 0 differ from the cleared state in both planes, so the clear has to
    // rewrite both.
    put_text(0, 0, ATTR_RED, "x");
    clear_text_screen();
    EXPECT_EQ(code(0), 0x0020);
    EXPECT_EQ(attribute(0), ATTR_WHITE);
    EXPECT_EQ(code(4095), 0x0020);
}

struct BottomRow {
    const char* name;
    uint8_t scroll_last_row;
    uint8_t fkey_line;
    uint16_t row;
};

class BottomRowTest : public TextTest, public ::testing::WithParamInterface<BottomRow> {};

TEST_P(BottomRowTest, FollowsTheFunctionKeyLine) {
    const BottomRow& c = GetParam();
    // The work area starts at linear address 0600h, which is segment 0060h.
    m.memory.ram[0x0600 + 0x0112] = c.scroll_last_row;
    m.memory.ram[0x0600 + 0x0111] = c.fkey_line;
    EXPECT_EQ(text_bottom_row(), c.row);
}

INSTANTIATE_TEST_SUITE_P(Rows, BottomRowTest,
                         ::testing::Values(BottomRow{"FunctionKeysShown", 23, 0x01, 24},
                                           BottomRow{"FunctionKeysHidden", 24, 0x00, 24},
                                           BottomRow{"AnyNonZeroFlag", 18, 0x80, 19},
                                           BottomRow{"EightBitSum", 255, 0x01, 0}),
                         fgtest::RowName());

// Column and row are cut to 8 bits, not limited to the screen: 0150h becomes 50h and 0217h becomes
// 17h. The host receives the column first.
TEST_F(TextTest, CursorTakesTheLowBytes) {
    set_text_cursor(0x0150, 0x0217);
    ASSERT_EQ(host.cursor_moves.size(), 1u);
    EXPECT_EQ(host.cursor_moves[0], (std::pair<uint8_t, uint8_t>{0x50, 0x17}));
}

}  // namespace

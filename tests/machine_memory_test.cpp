// The memory map seen through peek/poke: the graphics window and its bank
// register, the 256-colour controller's registers, wrap-around at 1 MB.
#include <cstdint>

#include "pc98/platform.h"
#include "tests/row_name.h"
#include "tests/test_machine.h"

namespace {

using machine::kGraphicsBankSize;

// Writes through segment and offset with the poke calls, then looks both at the machine's own
// arrays and at what the peek calls return. Checking the arrays directly shows where a byte really
// went, which a matching pair of poke and peek could not. An address leads to plain RAM, to the
// graphics window or to a controller register, and the register at E000:0004 chooses which bank
// the window shows, so tests of the window set it first. Words are handled byte by byte at the
// edges, so the two halves may land in different places.
constexpr uint16_t kWindow = 0xA800;
constexpr uint16_t kPegc = 0xE000;

class MemoryTest : public fgtest::MachineTest {};

struct LinearCase {
    const char* name;
    uint16_t segment;
    uint16_t offset;
    uint32_t linear;
};

class LinearAddress : public fgtest::MachineParamTest<LinearCase> {};

TEST_P(LinearAddress, ByteLandsAtSegmentTimesSixteenPlusOffsetModuloOneMegabyte) {
    const LinearCase c = GetParam();
    EXPECT_EQ(machine::linear(c.segment, c.offset), c.linear);
    poke8(c.segment, c.offset, 0xA5);
    EXPECT_EQ(m.memory.ram[c.linear], 0xA5);
    // Reads back through another segment and offset for the same address: 00712h, written as
    // 0060:0112, is read as 0071:0002.
    EXPECT_EQ(peek8(static_cast<uint16_t>(c.linear >> 4), static_cast<uint16_t>(c.linear & 0xF)), 0xA5);
}

INSTANTIATE_TEST_SUITE_P(Extremes, LinearAddress,
                         ::testing::Values(LinearCase{"Origin", 0x0000, 0x0000, 0x00000},
                                           LinearCase{"WorkArea", 0x0060, 0x0112, 0x00712},
                                           LinearCase{"TopOfMemory", 0xF000, 0xFFFF, 0xFFFFF},
                                           LinearCase{"TopReachedFromFFFF", 0xFFFF, 0x000F, 0xFFFFF},
                                           LinearCase{"WrapsToZero", 0xFFFF, 0x0010, 0x00000},
                                           LinearCase{"HighestSegmentAndOffset", 0xFFFF, 0xFFFF, 0x0FFEF}),
                         fgtest::RowName());

struct WindowCase {
    const char* name;
    uint16_t bank_written;
    uint16_t offset;
    uint32_t gvram_index;
};

class GraphicsWindow : public fgtest::MachineParamTest<WindowCase> {};

TEST_P(GraphicsWindow, ShowsTheBankInTheLowFourBitsOfTheBankRegister) {
    const WindowCase c = GetParam();
    poke16(kPegc, 0x0004, c.bank_written);
    poke8(kWindow, c.offset, 0x5A);
    EXPECT_EQ(m.memory.gvram[c.gvram_index], 0x5A);
    EXPECT_EQ(peek8(kWindow, c.offset), 0x5A);
    EXPECT_EQ(m.memory.ram[machine::linear(kWindow, c.offset)], 0) << "the window is not RAM";
    EXPECT_EQ(peek16(kPegc, 0x0004), c.bank_written) << "the register reads back as written";
}

INSTANTIATE_TEST_SUITE_P(Banks, GraphicsWindow,
                         ::testing::Values(WindowCase{"FirstBank", 0, 0x0000, 0},
                                           WindowCase{"Bank9", 9, 12287, 9 * kGraphicsBankSize + 12287},
                                           WindowCase{"LastByteOfBank15", 15, 0x7FFF, 16 * kGraphicsBankSize - 1},
                                           WindowCase{"Bank16WrapsToBank0", 16, 0x0200, 0x0200},
                                           WindowCase{"HighBitsIgnored", 0x001F, 0x0001, 15 * kGraphicsBankSize + 1},
                                           WindowCase{"AllHighBitsSet", 0xFFF3, 0x0010, 3 * kGraphicsBankSize + 0x10}),
                         fgtest::RowName());

TEST_F(MemoryTest, EachBankKeepsItsOwnBytesBehindTheWindow) {
    // All banks are written before the first is read back, so two banks sharing memory would show
    // as an overwritten value.
    for (uint16_t bank = 0; bank < 16; ++bank) {
        poke16(kPegc, 0x0004, bank);
        poke8(kWindow, 0x1234, static_cast<uint8_t>(0x80 + bank));
    }
    for (uint16_t bank = 0; bank < 16; ++bank) {
        poke16(kPegc, 0x0004, bank);
        EXPECT_EQ(peek8(kWindow, 0x1234), 0x80 + bank) << "bank " << bank;
    }
}

TEST_F(MemoryTest, TheSameLinearAddressIsReachedFromAnySegment) {
    poke16(kPegc, 0x0004, 2);
    poke8(0xA000, 0x8010, 0x77);  // A8010h
    EXPECT_EQ(m.memory.gvram[2 * kGraphicsBankSize + 0x10], 0x77);
    // A801:0000 is A8010h as well, which is offset 10h in the window, so the access depends on the
    // address and not on the segment used.
    EXPECT_EQ(peek8(0xA801, 0x0000), 0x77);
}

TEST_F(MemoryTest, BankRegisterTakesByteWritesToEitherHalf) {
    poke8(kPegc, 0x0004, 0x03);
    poke8(kPegc, 0x0005, 0x12);
    // The register keeps the full 1203h, but only its low four bits select a bank, so the write
    // below goes to bank 3.
    EXPECT_EQ(m.memory.pegc.bank, 0x1203);
    EXPECT_EQ(peek8(kPegc, 0x0004), 0x03);
    EXPECT_EQ(peek8(kPegc, 0x0005), 0x12);
    poke8(kWindow, 0x0000, 0x44);
    EXPECT_EQ(m.memory.gvram[3 * kGraphicsBankSize], 0x44);
}

TEST_F(MemoryTest, WordAtTheLastByteOfTheWindowSpillsIntoRamAbove) {
    poke16(kPegc, 0x0004, 2);
    // The low byte goes to AFFFFh, the last of the window, and the high byte to B0000h, which is
    // RAM. Stepping through graphics memory instead would put it at the start of bank 3.
    poke16(kWindow, 0x7FFF, 0xBEEF);
    EXPECT_EQ(m.memory.gvram[3 * kGraphicsBankSize - 1], 0xEF);
    EXPECT_EQ(m.memory.ram[0xB0000], 0xBE);
    EXPECT_EQ(m.memory.gvram[3 * kGraphicsBankSize], 0) << "the next bank is not touched";
    EXPECT_EQ(peek16(kWindow, 0x7FFF), 0xBEEF);
}

TEST_F(MemoryTest, WordJustBelowTheWindowEndsInItsFirstByte) {
    poke16(kPegc, 0x0004, 5);
    // The mirror case: the low byte 22h stays in RAM and the high byte 11h goes to the first byte
    // of the selected bank.
    poke16(0xA000, 0x7FFF, 0x1122);  // A7FFFh and A8000h
    EXPECT_EQ(m.memory.ram[0xA7FFF], 0x22);
    EXPECT_EQ(m.memory.gvram[5 * kGraphicsBankSize], 0x11);
    EXPECT_EQ(peek16(0xA000, 0x7FFF), 0x1122);
}

TEST_F(MemoryTest, WordAtTheLastByteOfTheAddressSpaceWrapsToZero) {
    // The low byte goes to FFFFFh, and the high byte wraps round to address 0.
    poke16(0xF000, 0xFFFF, 0xCAFE);
    EXPECT_EQ(m.memory.ram[0xFFFFF], 0xFE);
    EXPECT_EQ(m.memory.ram[0x00000], 0xCA);
    EXPECT_EQ(peek16(0xFFFF, 0x000F), 0xCAFE);
}

TEST_F(MemoryTest, WordsAreLittleEndianInRam) {
    poke16(0x0000, 0x0600, 0x1234);
    EXPECT_EQ(peek8(0x0000, 0x0600), 0x34);
    EXPECT_EQ(peek8(0x0000, 0x0601), 0x12);
    // Changes the upper half alone, so the word goes from 1234h to AB34h.
    poke8(0x0000, 0x0601, 0xAB);
    EXPECT_EQ(peek16(0x0000, 0x0600), 0xAB34);
}

struct RegisterCase {
    const char* name;
    uint16_t offset;
    bool word;
    uint16_t value;
    uint16_t machine::PegcRegisters::*word_field;
    uint8_t machine::PegcRegisters::*byte_field;
};

class ControllerRegister : public fgtest::MachineParamTest<RegisterCase> {};

TEST_P(ControllerRegister, ReadsBackWhatWasWritten) {
    const RegisterCase c = GetParam();
    if (c.word) {
        poke16(kPegc, c.offset, c.value);
        EXPECT_EQ(m.memory.pegc.*c.word_field, c.value);
        EXPECT_EQ(peek16(kPegc, c.offset), c.value);
        // The low half of a word register is at the even address and the high half one above, so
        // A55Ah reads as 5Ah and then A5h.
        EXPECT_EQ(peek8(kPegc, c.offset), c.value & 0xFF);
        EXPECT_EQ(peek8(kPegc, static_cast<uint16_t>(c.offset + 1)), c.value >> 8);
    } else {
        poke8(kPegc, c.offset, static_cast<uint8_t>(c.value));
        EXPECT_EQ(m.memory.pegc.*c.byte_field, c.value);
        EXPECT_EQ(peek8(kPegc, c.offset), c.value);
    }
    EXPECT_EQ(m.memory.ram[machine::linear(kPegc, c.offset)], 0) << "registers are not RAM";
}

using P = machine::PegcRegisters;
INSTANTIATE_TEST_SUITE_P(Registers, ControllerRegister,
                         ::testing::Values(RegisterCase{"PixelMode", 0x0100, false, 0x5A, nullptr, &P::pixel_mode},
                                           RegisterCase{"LinearAccess", 0x0102, false, 0x01, nullptr,
                                                        &P::linear_access},
                                           RegisterCase{"PlaneAccess", 0x0104, false, 0xC3, nullptr, &P::plane_access},
                                           RegisterCase{"PixelMask", 0x0114, true, 0x00FF, &P::pixel_mask, nullptr},
                                           RegisterCase{"RasterOp", 0x0118, true, 0xA55A, &P::raster_op, nullptr},
                                           RegisterCase{"Bank", 0x0004, true, 0x0007, &P::bank, nullptr}),
                         fgtest::RowName());

TEST_F(MemoryTest, ByteWritesReachOneHalfOfAWordRegister) {
    poke8(kPegc, 0x0114, 0xFF);
    poke8(kPegc, 0x0115, 0x12);
    poke8(kPegc, 0x0119, 0x34);
    EXPECT_EQ(m.memory.pegc.pixel_mask, 0x12FF);
    EXPECT_EQ(m.memory.pegc.raster_op, 0x3400);
}

TEST_F(MemoryTest, BytesBesideTheRegistersAreOrdinaryRam) {
    poke16(kPegc, 0x0100, 0x9901);  // register 0100h, then RAM at E0101h
    EXPECT_EQ(m.memory.pegc.pixel_mode, 0x01);
    EXPECT_EQ(m.memory.ram[0xE0101], 0x99);
    EXPECT_EQ(peek16(kPegc, 0x0100), 0x9901);

    poke16(kPegc, 0x0003, 0x0766);  // RAM at E0003h, then the bank register's low byte
    EXPECT_EQ(m.memory.ram[0xE0003], 0x66);
    EXPECT_EQ(m.memory.pegc.bank, 0x0007);
}

// The last cell of row 24 (offset 0F9Eh): its code at A0F9Eh, its attribute
// 2000h above, both ordinary RAM, low byte first.
TEST_F(MemoryTest, TextMemoryIsRam) {
    poke16(0xA000, 0x0F9E, 0x0041);
    poke16(0xA200, 0x0F9E, 0x00E5);
    EXPECT_EQ(m.memory.ram[0xA0F9E], 0x41);
    EXPECT_EQ(m.memory.ram[0xA0F9F], 0x00);
    EXPECT_EQ(m.memory.ram[0xA2F9E], 0xE5);
    EXPECT_EQ(m.memory.ram[0xA2F9F], 0x00);
}

}  // namespace

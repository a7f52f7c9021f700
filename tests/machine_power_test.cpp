// power_on(): the state of a PC-9821 just switched on, and a machine with
// no host attached.
#include <cstdint>
#include <string>
#include <vector>

#include "pc98/platform.h"
#include "tests/row_name.h"
#include "tests/test_machine.h"

namespace {

// Checks what power_on() resets and what it leaves alone, then how the services answer with no
// host attached. The reset test first dirties memory, display, timer and keyboard through the same
// pokes, ports and interrupts a program would use, so that a field power_on forgot would show its
// old value. The byte cases do the same for single cells of the work areas.
class PowerOnTest : public fgtest::MachineTest {
protected:
    // Leaves a mark on every part of the machine that power_on resets.
    void dirty_everything() {
        // The stride is three bytes short of 4 KiB, so the marks drift through the pages instead
        // of hitting one offset.
        for (uint32_t a = 0; a < machine::kAddressSpace; a += 4093) m.memory.ram[a] = 0x5A;
        m.memory.gvram.fill(0x11);
        poke16(0xE000, 0x0004, 9);
        poke16(0xE000, 0x0114, 0x00FF);
        poke8(0xE000, 0x0102, 1);
        call18(0x300C, 0x3200);
        call18(0x4D00, 0, 0x0101);
        call18(0x4000);
        call18(0x0D00);
        call18(0x4200, 0, 0xC000);
        call18(0x1700);
        port_out(0xA8, 3);
        port_out(0xAA, 0xFF);
        // The next write to 3FDBh would now be taken as a high byte, which the end of the reset
        // test relies on.
        port_out(0x3FDB, 0x34);  // leaves counter #1 waiting for its high byte
        port_out(0x5F, 0);
        // Due at the first sense, so it must be queued before the AH=01h call below, which brings
        // it into the buffer and raises the sense count.
        host.timed_keys.emplace(1, 0x001B);
        call18(0x0100);
    }
};

struct ByteCase {
    const char* name;
    uint16_t segment;
    uint16_t offset;
    uint8_t value;
};

class PowerOnByte : public fgtest::MachineParamTest<ByteCase> {};

TEST_P(PowerOnByte, WorkAreasHoldAMachineThatPassesEveryScreenTest) {
    const ByteCase c = GetParam();
    // Stores the complement first, for example F9h where 06h is expected, so the test cannot pass
    // on a value that was already there. The cast drops the high bits that ~ adds by promoting to
    // int.
    m.memory.ram[machine::linear(c.segment, c.offset)] = static_cast<uint8_t>(~c.value);
    m.power_on();
    EXPECT_EQ(peek8(c.segment, c.offset), c.value);
}

INSTANTIATE_TEST_SUITE_P(WorkAreas, PowerOnByte,
                         ::testing::Values(ByteCase{"NotH98NormalMode", 0x0000, 0x0458, 0x00},
                                           ByteCase{"NormalResolution", 0x0000, 0x0501, 0x00},
                                           ByteCase{"SixteenColoursAndGraphicCharger", 0x0000, 0x054C, 0x06},
                                           ByteCase{"TwoFiftySixColourScreen", 0x0000, 0x045C, 0x40},
                                           ByteCase{"ClockFlagClear", 0x0000, 0x054D, 0x00},
                                           ByteCase{"TextSegmentLowByte", 0x0060, 0x0032, 0x00},
                                           ByteCase{"TextSegmentHighByte", 0x0060, 0x0033, 0xA0},
                                           ByteCase{"NoFunctionKeyLine", 0x0060, 0x0111, 0x00},
                                           ByteCase{"ScrollEndsOnRow24", 0x0060, 0x0112, 24}),
                         fgtest::RowName());

TEST_F(PowerOnTest, ResetsEveryDeviceAndKeepsHostAndTrace) {
    dirty_everything();
    start_trace();
    m.power_on();

    EXPECT_EQ(peek16(0x0060, 0x0032), 0xA000);
    for (uint16_t cell = 0; cell < 4096; ++cell) {
        const auto at = static_cast<uint16_t>(cell * 2);
        ASSERT_EQ(peek16(0xA000, at), 0x0020) << "cell " << cell;
        ASSERT_EQ(peek16(0xA200, at), 0x00E1) << "cell " << cell;
    }
    EXPECT_EQ(m.memory.ram[0x3FFF], 0);
    EXPECT_EQ(m.memory.ram[0xFFFFF - 4], 0);
    for (uint8_t b : m.memory.gvram) ASSERT_EQ(b, 0);
    EXPECT_EQ(m.memory.pegc.bank, 0);
    EXPECT_EQ(m.memory.pegc.linear_access, 0);
    EXPECT_EQ(m.memory.pegc.pixel_mask, 0);

    EXPECT_EQ(m.display.mode_ax, 0x0008);
    EXPECT_EQ(m.display.mode_bx, 0x2100);
    EXPECT_FALSE(m.display.colors_256);
    EXPECT_FALSE(m.display.graphics_on);
    EXPECT_TRUE(m.display.text_on);
    EXPECT_FALSE(m.display.display_area.has_value());
    EXPECT_EQ(m.display.palette[3].green, 0);
    EXPECT_EQ(m.display.palette_index, 0);

    EXPECT_TRUE(m.keyboard.empty());
    EXPECT_EQ(m.senses, 0u);
    EXPECT_EQ(m.timer.counter1, 0);
    EXPECT_FALSE(m.timer.beeper_on);
    EXPECT_EQ(m.timer.virtual_ns, 0u);
    port_out(0x3FDB, 0xCD);
    port_out(0x3FDB, 0x04);
    EXPECT_EQ(m.timer.counter1, 1229) << "counter #1 starts again with a low byte";

    Regs r = regs(0x4000, 2, 2);
    r.ds_dx = "ok";
    int21(r);
    EXPECT_EQ(host.err, "ok") << "the host stays attached";
    EXPECT_EQ(trace.size(), 3u) << "the trace stays on";
}

class NoHostTest : public fgtest::MachineTest {
protected:
    void SetUp() override {
        fgtest::MachineTest::SetUp();
        // Has to follow the base SetUp, which leaves the recording host attached.
        m.attach(nullptr);
    }
};

// With nobody to supply a key, a waiting read must still return, or the caller would hang. The
// BIOS read gives the whole key word, the MS-DOS reads its character 0Dh, and nothing stays in the
// buffer.
TEST_F(NoHostTest, WaitingReadsGetReturn) {
    Regs r = regs(0x0000);
    int18(r);
    EXPECT_EQ(r.ax, fgtest::kReturnKey);
    r = regs(0x0C07);
    int21(r);
    EXPECT_EQ(r.al(), 0x0D);
    r = regs(0x0100);
    int21(r);
    EXPECT_EQ(r.al(), 0x0D);
    EXPECT_TRUE(m.keyboard.empty());
}

TEST_F(NoHostTest, EveryOtherServiceAnswersWithoutAHost) {
    Regs r = regs(0x0100);
    int18(r);
    EXPECT_EQ(r.bh(), 0x00);
    EXPECT_EQ(m.senses, 1u);
    r = regs(0x1700);
    int18(r);
    EXPECT_TRUE(m.timer.beeper_on);
    // CX and DX start as FFFFh, so the zeros below must come from the service itself.
    r = regs(0x2C00, 0, 0xFFFF, 0xFFFF);
    int21(r);
    EXPECT_EQ(r.cx, 0);
    EXPECT_EQ(r.dx, 0);
    r = regs(0x4000, 1, 3);
    r.ds_dx = "abc";
    int21(r);
    EXPECT_FALSE(r.cf);
    // The write reports all three bytes as written although no host receives them.
    EXPECT_EQ(r.ax, 3);
    r = regs(0x0300, 0, 0x0010, 0x0101);
    intdc(r);
    r = regs(0x0600, 0, 0, 0x0041);
    int21(r);
    // The fixture's host still exists but is detached, so the cursor call and the character output
    // must leave it untouched.
    EXPECT_TRUE(host.out.empty());
    EXPECT_TRUE(host.cursor_moves.empty());
}

}  // namespace

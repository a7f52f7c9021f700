// INT 18h: the key buffer, display mode and display switches, the text
// fill, and the beeper switch.
#include <cstdint>

#include "pc98/platform.h"
#include "tests/row_name.h"
#include "tests/test_machine.h"

namespace {

using fgtest::keys::kEsc;
using fgtest::keys::kUp;
constexpr uint16_t kSpace = 0x3420;

class BiosTest : public fgtest::MachineTest {
protected:
    // Key data 0101h, 0102h, ... as keys that arrive before the next sense.
    void keys_before_sense(uint32_t sense, int count) {
        // All the keys share one sense number, and the tests count on them arriving in the order
        // they were added.
        for (int i = 1; i <= count; ++i) host.timed_keys.emplace(sense, static_cast<uint16_t>(0x0100 + i));
    }
};

TEST_F(BiosTest, KeyBufferKeepsSixteenKeysAndDropsTheSeventeenth) {
    keys_before_sense(1, 17);
    EXPECT_EQ(call18(0x0100).bh(), 0x01);
    EXPECT_EQ(m.keyboard.size(), 16u);
    for (uint16_t i = 1; i <= 16; ++i) {
        const Regs r = call18(0x0500);
        EXPECT_EQ(r.bh(), 0x01);
        EXPECT_EQ(r.ax, 0x0100 + i);
    }
    EXPECT_EQ(call18(0x0500).bh(), 0x00) << "the 17th key was dropped";
}

TEST(Keyboard, PushRefusesAKeyWhenFullAndKeepsOrderAcrossTheRing) {
    machine::Keyboard k;
    // Ten keys in and out move the start of the ring to slot 10, so the 16 keys that follow have
    // to wrap past its end.
    for (uint16_t i = 0; i < 10; ++i) ASSERT_TRUE(k.push(i));
    for (uint16_t i = 0; i < 10; ++i) ASSERT_EQ(k.pop(), i);
    for (uint16_t i = 100; i < 116; ++i) ASSERT_TRUE(k.push(i));
    // A refused push must leave the stored keys alone: 100 stays in front and 999 does not come
    // out below.
    EXPECT_FALSE(k.push(999));
    EXPECT_EQ(k.size(), 16u);
    EXPECT_EQ(k.front(), 100);
    for (uint16_t i = 100; i < 116; ++i) EXPECT_EQ(k.pop(), i);
    EXPECT_TRUE(k.empty());
    EXPECT_EQ(k.pop(), 0) << "an empty buffer gives no key data and stays sound";
}

TEST_F(BiosTest, SenseCountsEveryCallAndTellsTheHostBeforeItAnswers) {
    // Due at the third sense: the first two calls find the buffer empty, and the third must
    // already see the key, so the host is told before the buffer is looked at.
    host.timed_keys.emplace(3, kEsc);
    Regs r = call18(0x0100, 0x1234);
    EXPECT_EQ(r.bx, 0x0034) << "BH = 00h when empty";
    EXPECT_EQ(r.ax, 0x0100) << "AX unchanged when empty";
    call18(0x0100);
    r = call18(0x0100);
    EXPECT_EQ(host.last_sense, 3u);
    EXPECT_EQ(m.senses, 3u);
    EXPECT_EQ(r.bh(), 0x01);
    EXPECT_EQ(r.ax, kEsc);
    r = call18(0x0100);
    EXPECT_EQ(r.ax, kEsc) << "sensing leaves the key in the buffer";
    EXPECT_EQ(m.senses, 4u);
}

TEST_F(BiosTest, TakeWithoutWaitingGivesTheOldestKeyOrNothing) {
    keys_before_sense(1, 2);
    call18(0x0100);
    Regs r = call18(0x0500);
    EXPECT_EQ(r.bh(), 0x01);
    EXPECT_EQ(r.ax, 0x0101);
    EXPECT_EQ(call18(0x0500).ax, 0x0102);
    // With the buffer empty again only BH is cleared: BX goes from 0177h to 0077h and AX keeps the
    // 0500h passed in.
    r = call18(0x0500, 0x0177);
    EXPECT_EQ(r.bx, 0x0077);
    EXPECT_EQ(r.ax, 0x0500);
    EXPECT_EQ(host.keys_wanted, 0u) << "05h never waits";
    EXPECT_EQ(m.senses, 1u) << "05h is no sense";
}

TEST_F(BiosTest, WaitAndTakeUsesABufferedKeyFirstThenAsksTheHost) {
    host.timed_keys.emplace(1, kSpace);
    host.keys = {kUp};
    // This sense moves kSpace into the buffer; without it the wait below would ask the host at
    // once and get kUp.
    call18(0x0100);
    EXPECT_EQ(call18(0x0000).ax, kSpace);
    EXPECT_EQ(host.keys_wanted, 0u);
    EXPECT_EQ(call18(0x0000).ax, kUp);
    EXPECT_EQ(call18(0x0000).ax, fgtest::kReturnKey) << "RETURN when the host has no more";
    // Two requests for three reads, because the first read was served from the buffer.
    EXPECT_EQ(host.keys_wanted, 2u);
    EXPECT_TRUE(m.keyboard.empty());
}

TEST_F(BiosTest, ModeSetAndReadRoundTrip) {
    Regs r = call18(0x3100);
    EXPECT_EQ(r.ax, 0x0008);
    EXPECT_EQ(r.bx, 0x2100);

    // AL carries the low byte of the first mode word and BX the second word, so 300Ch with 3200h
    // reads back as 000Ch and 3200h.
    call18(0x300C, 0x3200);
    EXPECT_EQ(m.display.graphics_lines(), 480);
    r = call18(0x3100);
    EXPECT_EQ(r.ax, 0x000C) << "AH of the mode word stays 0";
    EXPECT_EQ(r.bx, 0x3200);

    call18(0x3008, 0x2100);  // the words 31h gave set that mode again
    EXPECT_EQ(m.display.mode_ax, 0x0008);
    EXPECT_EQ(m.display.mode_bx, 0x2100);
    EXPECT_EQ(m.display.graphics_lines(), 400);
}

struct SwitchCase {
    const char* name;
    uint16_t ax;
    uint16_t cx;
    // A pointer to the member lets one test body set, read and restore whichever flag the case is
    // about.
    bool machine::Display::*flag;
    bool expected;
};

class DisplaySwitch : public fgtest::MachineParamTest<SwitchCase> {};

TEST_P(DisplaySwitch, SetsItsFlagAndNothingElse) {
    const SwitchCase c = GetParam();
    // Starts from the opposite value, so a call that does nothing fails the test.
    m.display.*c.flag = !c.expected;
    const machine::Display before = m.display;
    Regs r = regs(c.ax, 0, c.cx);
    int18(r);
    EXPECT_EQ(m.display.*c.flag, c.expected);
    machine::Display after = m.display;
    // Puts the switched flag back in the copy, so that the comparisons below can cover all the
    // flags, including the one under test.
    after.*c.flag = before.*c.flag;
    EXPECT_EQ(after.mode_ax, before.mode_ax);
    EXPECT_EQ(after.colors_256, before.colors_256);
    EXPECT_EQ(after.graphics_on, before.graphics_on);
    EXPECT_EQ(after.text_on, before.text_on);
    EXPECT_EQ(after.display_area, before.display_area);
}

INSTANTIATE_TEST_SUITE_P(
    Functions, DisplaySwitch,
    ::testing::Values(SwitchCase{"TextOn", 0x0C00, 0, &machine::Display::text_on, true},
                      SwitchCase{"TextOff", 0x0D00, 0, &machine::Display::text_on, false},
                      SwitchCase{"GraphicsOn", 0x4000, 0, &machine::Display::graphics_on, true},
                      SwitchCase{"GraphicsOff", 0x4100, 0, &machine::Display::graphics_on, false},
                      SwitchCase{"Colours256", 0x4D00, 0x0101, &machine::Display::colors_256, true},
                      SwitchCase{"Colours16", 0x4D00, 0x0000, &machine::Display::colors_256, false}),
    fgtest::RowName());

TEST_F(BiosTest, ColourSwitchIgnoresOtherValuesOfCh) {
    call18(0x4D00, 0, 0x0101);
    // CH is 02h here, which selects neither 256 colours (01h) nor 16 (00h), so the setting from
    // the call before stays.
    call18(0x4D00, 0, 0x0201);
    EXPECT_TRUE(m.display.colors_256);
}

TEST_F(BiosTest, DisplayAreaKeepsTheLastCh) {
    EXPECT_FALSE(m.display.display_area.has_value());
    // CH is the high byte of CX, hence C000h for an area of C0h.
    call18(0x4200, 0, 0xC000);
    EXPECT_EQ(m.display.display_area, 0xC0);
    call18(0x4200, 0, 0x8000);
    EXPECT_EQ(m.display.display_area, 0x80);
}

TEST_F(BiosTest, FillGivesEveryTextCellTheCodeAndAttribute) {
    poke8(0xA400, 0x0000, 0x99);  // just past text memory
    // DH is the attribute and DL the code: E541h puts 0041h in each code word and 00E5h in each
    // attribute word.
    call18(0x1600, 0, 0, 0xE541);
    for (uint16_t cell = 0; cell < 4096; ++cell) {
        const auto at = static_cast<uint16_t>(cell * 2);
        ASSERT_EQ(peek16(0xA000, at), 0x0041) << "cell " << cell;
        ASSERT_EQ(peek16(0xA200, at), 0x00E5) << "cell " << cell;
    }
    EXPECT_EQ(peek8(0xA400, 0x0000), 0x99);
    // 9FFF:000F is the byte just below text memory, so the fill is checked at both of its ends.
    EXPECT_EQ(peek8(0x9FFF, 0x000F), 0x00);
}

TEST_F(BiosTest, BeeperSwitchTellsTheHostWithDivisorAndVirtualTime) {
    // The divisor goes out low byte first: CDh then 04h make 04CDh, which is 1229.
    port_out(0x3FDB, 0xCD);
    port_out(0x3FDB, 0x04);
    // Virtual time advances 600 ns for each write to port 5Fh, so ten give 6000 and the one
    // between the two switches gives 6600. The divisor writes and the INT 18h calls add nothing.
    for (int i = 0; i < 10; ++i) port_out(0x5F, 0);
    call18(0x1700);
    EXPECT_TRUE(m.timer.beeper_on);
    port_out(0x5F, 0);
    call18(0x1800);
    EXPECT_FALSE(m.timer.beeper_on);
    ASSERT_EQ(host.beeps.size(), 2u);
    EXPECT_TRUE(host.beeps[0].on);
    EXPECT_EQ(host.beeps[0].divisor, 1229);
    EXPECT_EQ(host.beeps[0].virtual_ns, 6000u);
    EXPECT_FALSE(host.beeps[1].on);
    EXPECT_EQ(host.beeps[1].virtual_ns, 6600u);
}

TEST_F(BiosTest, HighResolutionPitchIsKept) {
    call18(0x2306, 0, 0, 0x0006);
    EXPECT_EQ(m.timer.hires_pitch, 6);
    EXPECT_TRUE(host.beeps.empty());
}

TEST_F(BiosTest, UnknownFunctionChangesNothing) {
    // A key waits in the buffer, so an unknown function that took or flushed it would change the
    // size checked below.
    host.timed_keys.emplace(1, kEsc);
    call18(0x0100);
    const Regs r = call18(0x9912, 0x3456, 0x789A, 0xBCDE);
    EXPECT_EQ(r.ax, 0x9912);
    EXPECT_EQ(r.bx, 0x3456);
    EXPECT_EQ(r.cx, 0x789A);
    EXPECT_EQ(r.dx, 0xBCDE);
    EXPECT_EQ(m.keyboard.size(), 1u);
    EXPECT_EQ(m.senses, 1u);
}

}  // namespace

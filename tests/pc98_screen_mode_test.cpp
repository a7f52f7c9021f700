// The 256-colour screen mode: the machine test, the switch, the final-key
// rule and the display-area call, on the virtual PC-9821.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pc98/pc98.h"
#include "pc98/screen_mode.h"
#include "tests/row_name.h"
#include "tests/test_machine.h"

namespace {

using Trace = std::vector<std::string>;

// Bank 9 starts at byte 9 * 32768 = 294912 of the graphics memory. With 12287 added that is
// 307199, the last byte of a 640x480 picture at one byte a pixel.
constexpr uint32_t kBank9 = 9 * 32768;

// Every test starts as a program does: nothing saved, no key stored.
template <class Base>
class ModeFixture : public Base {
protected:
    // The saved mode and the stored key outlive a single call by design, so they are set back
    // here. Without that, a test run after one that left a character in end_key_char would see it
    // in its own results.
    void SetUp() override {
        Base::SetUp();
        saved_display_mode = {0x0000, 0x0000};
        end_key_char = 0;
    }

    // A picture in the first and the last cleared bank, and in bank 10,
    // which no clear reaches.
    void draw_marks() {
        // The base class depends on the template parameter, so m is found only through this->.
        this->m.memory.gvram[0] = 0x11;
        this->m.memory.gvram[kBank9 + 12287] = 0x22;
        this->m.memory.gvram[10 * 32768] = 0x33;
    }
    // The byte at 10 * 32768 must still hold 33h, so a clear that runs past the picture fails here
    // just as a clear that stops short does.
    bool marks_cleared() const {
        const auto& g = this->m.memory.gvram;
        return g[0] == 0 && g[kBank9 + 12287] == 0 && g[10 * 32768] == 0x33;
    }
    // Not the opposite of marks_cleared: a partial clear makes both functions false, so it fails
    // whichever outcome a test asks for.
    bool marks_kept() const {
        const auto& g = this->m.memory.gvram;
        return g[0] == 0x11 && g[kBank9 + 12287] == 0x22 && g[10 * 32768] == 0x33;
    }
};

using ScreenModeTest = ModeFixture<fgtest::MachineTest>;

// ---- the machine test ------------------------------------------------------

struct RefusedMachine {
    const char* name;
    // The digits in the four flag names are the addresses in low memory where the test stores
    // them.
    uint8_t flags_0501;
    uint8_t flags_0458;
    uint8_t flags_054c;
    uint8_t flags_045c;
    uint16_t code;
};

class RefusedMachineTest : public ModeFixture<fgtest::MachineParamTest<RefusedMachine>> {};

// The flags are stored straight into RAM before the trace starts, and the display is copied before
// the call. An empty trace rules out BIOS and port traffic, and the comparisons with the copy rule
// out a change of display state.
TEST_P(RefusedMachineTest, FirstFailingFlagWinsAndNothingIsTouched) {
    const RefusedMachine& c = GetParam();
    m.memory.ram[0x0501] = c.flags_0501;
    m.memory.ram[0x0458] = c.flags_0458;
    m.memory.ram[0x054C] = c.flags_054c;
    m.memory.ram[0x045C] = c.flags_045c;
    const machine::Display before = m.display;

    start_trace();
    EXPECT_EQ(enter_256_color_mode(), c.code);
    EXPECT_EQ(trace, Trace{}) << "no BIOS call, port or register write";
    EXPECT_EQ(m.display.mode_ax, before.mode_ax);
    EXPECT_EQ(m.display.mode_bx, before.mode_bx);
    EXPECT_EQ(m.display.colors_256, before.colors_256);
    EXPECT_EQ(m.display.graphics_on, before.graphics_on);
    EXPECT_FALSE(m.display.display_area.has_value());
    EXPECT_EQ(saved_display_mode.ax, 0x0000);
    EXPECT_EQ(saved_display_mode.bx, 0x0000);
}

INSTANTIATE_TEST_SUITE_P(
    Flags, RefusedMachineTest,
    ::testing::Values(RefusedMachine{"HiresOverAllOthers", 0x08, 0x80, 0x00, 0x00, GFX_ERR_HIRES},
                      RefusedMachine{"HiresAmongOtherBits", 0xF7 | 0x08, 0x00, 0x06, 0x40, GFX_ERR_HIRES},
                      RefusedMachine{"H98NormalOverColours", 0x00, 0x80, 0x00, 0x00, GFX_ERR_H98_NORMAL},
                      RefusedMachine{"BothColourBitsClearGives1", 0x00, 0x00, 0xF9, 0x40, GFX_ERR_ONLY_8_COLORS},
                      RefusedMachine{"NoGraphicCharger", 0x00, 0x7F, 0x04, 0x40, GFX_ERR_NO_GRCG},
                      RefusedMachine{"No256ColourScreen", 0xF7, 0x7F, 0xFF, 0xBF, GFX_ERR_NO_256}),
    fgtest::RowName());

// The order matters as much as the values: the current mode has to be sensed (31h) before the new
// one is set (30h), or the 640x480 mode would be saved as the one to return to. The sensed 21A5h
// becomes 32A5h, with BH replaced and BL kept.
TEST_F(ScreenModeTest, PassingMachineGetsExactlyTheSwitchSequence) {
    m.display.mode_bx = 0x21A5;  // BL must reach the 640x480 call unchanged
    start_trace();
    EXPECT_EQ(enter_256_color_mode(), 0);
    const Trace expected = {
        "int 18 ax=4200 bx=0000 cx=c000 dx=0000 -> ax=4200 bx=0000 cx=c000 dx=0000 cf=0 zf=0",
        "int 18 ax=3100 bx=0000 cx=0000 dx=0000 -> ax=0008 bx=21a5 cx=0000 dx=0000 cf=0 zf=0",
        "int 18 ax=300c bx=32a5 cx=0000 dx=0000 -> ax=300c bx=32a5 cx=0000 dx=0000 cf=0 zf=0",
        "int 18 ax=4d00 bx=0000 cx=0101 dx=0000 -> ax=4d00 bx=0000 cx=0101 dx=0000 cf=0 zf=0",
        "out 00a2 0d",
        "int 18 ax=0c00 bx=0000 cx=0000 dx=0000 -> ax=0c00 bx=0000 cx=0000 dx=0000 cf=0 zf=0",
        "reg 0100 00",
        "reg 0102 01",
        "reg 0104 00",
        "reg 0118 0000",
        "reg 0114 00ff",
    };
    EXPECT_EQ(trace, expected);
    EXPECT_EQ(saved_display_mode.ax, 0x0008);
    EXPECT_EQ(saved_display_mode.bx, 0x21A5);
    EXPECT_EQ(m.display.graphics_lines(), 480);
    EXPECT_TRUE(m.display.colors_256);
    EXPECT_TRUE(m.display.graphics_on);
    EXPECT_TRUE(m.display.text_on);
}

// The switch does not check whether it has already been made. The second call overwrites the saved
// mode with 000Ch/3200h, so leaving ends the 256 colours but stays at 640x480, and the mode from
// before the first call is lost.
TEST_F(ScreenModeTest, SecondSwitchSavesThe640x480ModeItself) {
    ASSERT_EQ(enter_256_color_mode(), 0);
    ASSERT_EQ(enter_256_color_mode(), 0);
    EXPECT_EQ(saved_display_mode.ax, 0x000C);
    EXPECT_EQ(saved_display_mode.bx, 0x3200);
    leave_256_color_mode(fgtest::kReturnKey);
    EXPECT_EQ(m.display.mode_ax, 0x000C);
    EXPECT_EQ(m.display.mode_bx, 0x3200);
    EXPECT_FALSE(m.display.colors_256);
}

// ---- the final-key rule ----------------------------------------------------

struct FinalKey {
    const char* name;
    // The high byte is the key code and the low byte the character, so 1C3Eh is the Return key
    // carrying the character 3Eh.
    uint16_t key_data;
    uint16_t result;
    bool clears;
    bool restores;
    uint8_t end_key_char;
};

class FinalKeyTest : public ModeFixture<fgtest::MachineParamTest<FinalKey>> {
protected:
    // The marks are drawn only after the switch, so that whatever is found later is the work of
    // the leaving call. If the switch fails, the fatal assertion in SetUp keeps the test body from
    // running.
    void SetUp() override {
        ModeFixture::SetUp();
        ASSERT_EQ(enter_256_color_mode(), 0);
        draw_marks();
    }
};

// The saved AX 0008h is merged with function 30h to give 3008h, and BX goes back as saved. CX is 0
// in the 4Dh call, where the switch passes 0101h.
const Trace kRestoreTrace = {
    "int 18 ax=3008 bx=2100 cx=0000 dx=0000 -> ax=3008 bx=2100 cx=0000 dx=0000 cf=0 zf=0",
    "int 18 ax=4d00 bx=0000 cx=0000 dx=0000 -> ax=4d00 bx=0000 cx=0000 dx=0000 cf=0 zf=0",
    "out 00a2 0d",
    "int 18 ax=0c00 bx=0000 cx=0000 dx=0000 -> ax=0c00 bx=0000 cx=0000 dx=0000 cf=0 zf=0",
};

TEST_P(FinalKeyTest, ResultClearAndRestore) {
    const FinalKey& c = GetParam();
    start_trace();
    EXPECT_EQ(leave_256_color_mode(c.key_data), c.result);
    EXPECT_EQ(end_key_char, c.end_key_char);
    // Clearing and restoring are checked separately because Return restores the mode but leaves
    // the picture in memory.
    EXPECT_TRUE(c.clears ? marks_cleared() : marks_kept());
    if (c.restores) {
        EXPECT_EQ(trace, kRestoreTrace);
        EXPECT_EQ(m.display.mode_ax, 0x0008);
        EXPECT_EQ(m.display.mode_bx, 0x2100);
        EXPECT_FALSE(m.display.colors_256);
        EXPECT_TRUE(m.display.graphics_on);
        EXPECT_TRUE(m.display.text_on);
    } else {
        EXPECT_EQ(trace, Trace{});
        EXPECT_EQ(m.display.graphics_lines(), 480);
        EXPECT_TRUE(m.display.colors_256);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, FinalKeyTest,
                         ::testing::Values(FinalKey{"GreaterThan", 0x313E, 0x003E, true, true, 0x3E},
                                           FinalKey{"CharacterGreaterThanOnReturnKey", 0x1C3E, 0x003E, true, true,
                                                    0x3E},
                                           FinalKey{"Home", 0x3E00, 0x0000, true, true, 0x00},
                                           FinalKey{"HomeWithACharacter", 0x3E41, 0x0041, true, true, 0x41},
                                           FinalKey{"Return", 0x1C0D, 0x0000, false, true, 0x00},
                                           FinalKey{"Esc", 0x001B, 0x001B, false, false, 0x00},
                                           FinalKey{"UpArrow", 0x3A00, 0x3A00, false, false, 0x00},
                                           FinalKey{"CharacterOfReturnOnly", 0x000D, 0x000D, false, false, 0x00}),
                         fgtest::RowName());

// end_key_char survives the second switch, so Return hands back the 41h stored by the earlier Home
// key and not its own character.
TEST_F(ScreenModeTest, ReturnAfterAClearingKeyGivesTheStoredCharacter) {
    ASSERT_EQ(enter_256_color_mode(), 0);
    EXPECT_EQ(leave_256_color_mode(0x3E41), 0x0041);
    ASSERT_EQ(enter_256_color_mode(), 0);
    EXPECT_EQ(leave_256_color_mode(fgtest::kReturnKey), 0x0041);
}

// There is no check that a mode was saved: the zeros go into the mode call as they are, giving AX
// 3000h and BX 0000h.
TEST_F(ScreenModeTest, RestoreWithoutASwitchHandsZerosToTheBios) {
    start_trace();
    EXPECT_EQ(leave_256_color_mode(fgtest::kReturnKey), 0);
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.front(),
              "int 18 ax=3000 bx=0000 cx=0000 dx=0000 -> ax=3000 bx=0000 cx=0000 dx=0000 cf=0 zf=0");
}

// The two sources hold different keys, so the result tells which was read. Taking Esc from the
// host would give 001Bh, keep the marks and stay in 256 colours.
TEST_F(ScreenModeTest, KeyAlreadyWaitingIsTakenAtOnce) {
    ASSERT_EQ(enter_256_color_mode(), 0);
    draw_marks();
    m.keyboard.push(0x3E00);
    host.keys = {0x001B};
    EXPECT_EQ(wait_key_and_leave_256(), 0x0000);
    EXPECT_EQ(host.keys_wanted, 0u);
    EXPECT_TRUE(m.keyboard.empty());
    EXPECT_TRUE(marks_cleared());
    EXPECT_FALSE(m.display.colors_256);
}

// With the machine's key buffer empty, exactly one key is asked of the host. Esc is neither a
// clearing key nor Return, so the call returns with the mode still on.
TEST_F(ScreenModeTest, WaitsForTheFinalKeyWhenNoneIsWaiting) {
    ASSERT_EQ(enter_256_color_mode(), 0);
    draw_marks();
    host.keys = {0x001B};
    EXPECT_EQ(wait_key_and_leave_256(), 0x001B);
    EXPECT_EQ(host.keys_wanted, 1u);
    EXPECT_TRUE(marks_kept());
    EXPECT_TRUE(m.display.colors_256);
}

// Graphics are turned on before the area is set. CH of the second call, C0h, is the value the
// display then holds as its area.
TEST_F(ScreenModeTest, ShowGraphicsScreenTurnsGraphicsOnWithTheWholeArea) {
    start_trace();
    show_graphics_screen();
    const Trace expected = {
        "int 18 ax=4000 bx=0000 cx=0000 dx=0000 -> ax=4000 bx=0000 cx=0000 dx=0000 cf=0 zf=0",
        "int 18 ax=4200 bx=0000 cx=c000 dx=0000 -> ax=4200 bx=0000 cx=c000 dx=0000 cf=0 zf=0",
    };
    EXPECT_EQ(trace, expected);
    EXPECT_TRUE(m.display.graphics_on);
    EXPECT_EQ(m.display.display_area, 0xC0);
}

}  // namespace

// screen_reset on the virtual PC-98: the screen test that refuses a machine
// without touching it, the switch into 640x480 with 256 colours and back,
// the clearing of a picture left behind, and the routines of its module.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "pc98/platform.h"
#include "reset/reset.h"
#include "tests/test_machine.h"

namespace {

constexpr uint32_t kClearedBytes = 10 * 32768;  // banks 0 to 9

std::string from_hex(std::string_view hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    }
    return out;
}

// The three texts as Shift-JIS bytes, from an independent codec.
const std::string kNo256Screen = from_hex(
    "50432d3938323120363430817e343830203235369046834f8389837483428362834e89e696ca82cd8e67977082c5"
    "82ab82dc82b982f12e0d0a");
const std::string k16ScreenOk = from_hex(
    "50432d3938303120363430817e3430302031369046834f8389837483428362834e89e696ca82aa8e67977082c582"
    "ab82dc82b72e0d0a");
const std::string k256ScreenOk = from_hex(
    "50432d3938323120363430817e343830203235369046b8ded7cca8afb889e696ca82aa8e67977082c582ab82dc82"
    "b72e0d0a");

// A trace line without the registers an INT call returned.
std::string call_of(const std::string& line) { return line.substr(0, line.find(" ->")); }

// '?' in a pattern stands for any one character.
bool matches(std::string_view pattern, std::string_view text) {
    if (pattern.size() != text.size()) return false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '?' && pattern[i] != text[i]) return false;
    }
    return true;
}

::testing::AssertionResult trace_is(const std::vector<std::string>& trace,
                                    const std::vector<std::string>& patterns) {
    bool same = trace.size() == patterns.size();
    for (std::size_t i = 0; same && i < trace.size(); ++i) same = matches(patterns[i], call_of(trace[i]));
    if (same) return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure() << "trace:\n";
    for (const std::string& line : trace) failure << "  " << call_of(line) << "\n";
    failure << "expected:\n";
    for (const std::string& p : patterns) failure << "  " << p << "\n";
    return failure;
}

// The display state in one comparable, readable line.
std::string describe(const machine::Display& d) {
    char area[8] = "none";
    if (d.display_area) std::snprintf(area, sizeof area, "%02x", *d.display_area);
    char line[96];
    std::snprintf(line, sizeof line, "mode=%04x/%04x colors=%d graphics=%s text=%s area=%s",
                  d.mode_ax, d.mode_bx, d.colors_256 ? 256 : 16, d.graphics_on ? "on" : "off",
                  d.text_on ? "on" : "off", area);
    return line;
}

// What the switch into 640x480 with 256 colours sends, found mode 0008h/2100h
// (the machine just switched on).
const std::vector<std::string> kSwitchFromPowerOn = {
    "int 18 ax=42?? bx=???? cx=c0?? dx=????",  // display area
    "int 18 ax=3100 bx=0000 cx=0000 dx=0000",  // read the mode
    "int 18 ax=300c bx=3200 cx=0000 dx=0000",  // 640x480
    "int 18 ax=4d00 bx=0000 cx=0101 dx=0000",  // 256 colours
    "out 00a2 0d",
    "int 18 ax=0c00 bx=0000 cx=0000 dx=0000",
    "reg 0100 00",
    "reg 0102 01",
    "reg 0104 00",
    "reg 0118 0000",
    "reg 0114 00ff",
};

// The return to 16 colours in the mode 0008h/2100h.
const std::vector<std::string> kRestorePowerOnMode = {
    "int 18 ax=3008 bx=2100 cx=0000 dx=0000",
    "int 18 ax=4d00 bx=0000 cx=0000 dx=0000",  // 16 colours
    "out 00a2 0d",
    "int 18 ax=0c00 bx=0000 cx=0000 dx=0000",
};

std::vector<std::string> joined(std::vector<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

class ResetFixture : public fgtest::MachineTest {
protected:
    void SetUp() override {
        fgtest::MachineTest::SetUp();
        saved_display_mode = {0, 0};
        end_key_char = 0;
    }

    // The program as MS-DOS starts it, with its name alone.
    static int run() {
        char name[] = "screen_reset";
        char* argv[] = {name, nullptr};
        return dos_main(1, argv);
    }

    // Graphics memory as a 640x480 256-colour run leaves it: every byte set.
    void leave_picture(uint8_t colour) { m.memory.gvram.fill(colour); }

    bool cleared_banks_zero() const {
        return std::all_of(m.memory.gvram.begin(), m.memory.gvram.begin() + kClearedBytes,
                           [](uint8_t b) { return b == 0; });
    }
    bool rest_holds(uint8_t colour) const {
        return std::all_of(m.memory.gvram.begin() + kClearedBytes, m.memory.gvram.end(),
                           [colour](uint8_t b) { return b == colour; });
    }
};

// ---- The texts ------------------------------------------------------------------

TEST(ResetTexts, AreShiftJisByteForByte) {
    struct Case {
        const char* name;
        const char* text;
        const std::string& bytes;
    };
    const Case cases[] = {
        {"MSG_NO_256_SCREEN", MSG_NO_256_SCREEN, kNo256Screen},
        {"MSG_16_SCREEN_OK", MSG_16_SCREEN_OK, k16ScreenOk},
        {"MSG_256_SCREEN_OK", MSG_256_SCREEN_OK, k256ScreenOk},
    };
    for (const Case& c : cases) EXPECT_EQ(std::string(c.text), c.bytes) << c.name;
}

// ---- A refused machine ------------------------------------------------------------

TEST_F(ResetFixture, EachRefusingBytePrintsTheMessageAndTouchesNothing) {
    struct Case {
        const char* name;
        uint16_t offset;  // in the BIOS work area
        uint8_t value;    // the default machine's byte with the tested bit turned
        uint16_t code;
    };
    const Case cases[] = {
        {"high resolution", 0x0501, 0x08, RESET_ERR_HIRES},
        {"H98 normal mode", 0x0458, 0x80, RESET_ERR_H98_NORMAL},
        {"8 colours only", 0x054C, 0x02, RESET_ERR_ONLY_8_COLORS},
        {"no 256-colour screen", 0x045C, 0x00, RESET_ERR_NO_256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();  // a machine just switched on
        host.err.clear();
        poke8(0x0000, c.offset, c.value);
        m.display.colors_256 = true;  // a picture left on by an earlier run
        m.display.mode_ax = 0x000C;
        m.display.mode_bx = 0x3200;
        leave_picture(0x5A);
        const std::string before = describe(m.display);

        start_trace();
        EXPECT_EQ(run(), 1);

        EXPECT_EQ(host.err, kNo256Screen);
        // The message's DOS write and nothing else: no BIOS call, port or register.
        EXPECT_TRUE(trace_is(trace, {"int 21 ax=40?? bx=0002 cx=0039 dx=????"}));
        EXPECT_EQ(describe(m.display), before);
        EXPECT_TRUE(std::all_of(m.memory.gvram.begin(), m.memory.gvram.end(),
                                [](uint8_t b) { return b == 0x5A; }));

        trace.clear();
        EXPECT_EQ(enter_256_mode_for_reset(), c.code);
        EXPECT_TRUE(trace.empty());
        EXPECT_EQ(saved_display_mode.ax, 0);
        EXPECT_EQ(saved_display_mode.bx, 0);
    }
}

TEST_F(ResetFixture, FirstFailingTestGivesTheCode) {
    struct Poke {
        uint16_t offset;
        uint8_t value;
    };
    struct Case {
        const char* name;
        std::vector<Poke> pokes;
        uint16_t code;
    };
    const Case cases[] = {
        {"all four fail", {{0x0458, 0x80}, {0x0501, 0x08}, {0x054C, 0x00}, {0x045C, 0x00}}, 4},
        {"hi-res, 8 colours, no 256", {{0x0501, 0x08}, {0x054C, 0x00}, {0x045C, 0x00}}, 8},
        {"8 colours and no Graphic Charger", {{0x054C, 0x00}}, 1},
        {"no 256 without Graphic Charger", {{0x054C, 0x04}, {0x045C, 0x00}}, 2},
    };
    for (const Case& c : cases) {
        m.power_on();
        for (const Poke& p : c.pokes) poke8(0x0000, p.offset, p.value);
        EXPECT_EQ(enter_256_mode_for_reset(), c.code) << c.name;
    }
}

// ---- A machine that passes -----------------------------------------------------------

TEST_F(ResetFixture, NoGraphicChargerStillResets) {
    poke8(0x0000, 0x054C, 0x04);  // bit 1 clear, bit 2 set
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(host.err, k16ScreenOk);
    EXPECT_EQ(describe(m.display), "mode=0008/2100 colors=16 graphics=on text=on area=c0");
}

TEST_F(ResetFixture, SixteenColourScreenGoesTo256ColoursAndBack) {
    leave_picture(0x33);
    // What the display and graphics memory hold when the message goes out.
    std::string display_at_message;
    bool picture_at_message = false;
    m.set_trace([&](std::string_view line) {
        trace.emplace_back(line);
        if (line.substr(0, 6) == "int 21") {
            display_at_message = describe(m.display);
            picture_at_message = m.memory.gvram[0] == 0x33;
        }
    });

    EXPECT_EQ(run(), 0);

    EXPECT_TRUE(trace_is(trace, joined({kSwitchFromPowerOn,
                                        {"int 21 ax=40?? bx=0002 cx=0036 dx=????"},
                                        kRestorePowerOnMode,
                                        {"int 18 ax=40?? bx=???? cx=???? dx=????",
                                         "int 18 ax=42?? bx=???? cx=c0?? dx=????"}})));
    EXPECT_EQ(host.err, k16ScreenOk);  // exactly one text
    EXPECT_EQ(host.out, "");
    // Right after the switch, before the clear.
    EXPECT_EQ(display_at_message, "mode=000c/3200 colors=256 graphics=on text=on area=c0");
    EXPECT_TRUE(picture_at_message);
    EXPECT_EQ(describe(m.display), "mode=0008/2100 colors=16 graphics=on text=on area=c0");
    EXPECT_TRUE(cleared_banks_zero());
    EXPECT_TRUE(rest_holds(0x33));
    EXPECT_EQ(saved_display_mode.ax, 0x0008);
    EXPECT_EQ(saved_display_mode.bx, 0x2100);
    EXPECT_EQ(end_key_char, 0);
}

TEST_F(ResetFixture, PictureLeftOnIsErasedAndTheFoundModeRestored) {
    // As a simulation run leaves it on a key that keeps the picture.
    m.display.mode_ax = 0x000C;
    m.display.mode_bx = 0x3200;
    m.display.colors_256 = true;
    m.display.graphics_on = true;
    m.display.text_on = false;
    m.display.display_area.reset();
    leave_picture(0x80);

    EXPECT_EQ(run(), 0);

    EXPECT_EQ(host.err, k16ScreenOk);
    EXPECT_EQ(describe(m.display), "mode=000c/3200 colors=16 graphics=on text=on area=c0");
    EXPECT_TRUE(cleared_banks_zero());
    EXPECT_TRUE(rest_holds(0x80));  // ten banks only
}

// ---- restore_display_mode and wait_key_and_restore ---------------------------------------

struct KeyCase {
    uint16_t key_data;
    uint16_t result;
    bool clears;
};

class ResetRestore : public ResetFixture {
protected:
    // Runs `routine` on a machine with a picture in graphics memory and the
    // mode 000Ch/3201h saved (AH of the saved AX is not handed back).
    uint16_t run_restore(const KeyCase& c, uint16_t (*routine)(uint16_t)) {
        saved_display_mode = {0x120C, 0x3201};
        m.display.colors_256 = true;
        leave_picture(0x77);
        cleared_at_restore = false;
        m.set_trace([this](std::string_view line) {
            // Traced once the call is done: the mode set again, still 256 colours.
            if (line.substr(0, 12) == "int 18 ax=30") cleared_at_restore = cleared_banks_zero();
            trace.emplace_back(line);
        });
        const uint16_t result = routine(c.key_data);
        stop_trace();
        return result;
    }

    void expect_restored(const KeyCase& c, uint16_t result, std::size_t skip) {
        char key[8];
        std::snprintf(key, sizeof key, "%04x", c.key_data);
        SCOPED_TRACE(key);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(end_key_char, c.result);
        ASSERT_GE(trace.size(), skip);
        EXPECT_TRUE(trace_is(std::vector<std::string>(trace.begin() + static_cast<std::ptrdiff_t>(skip), trace.end()),
                             {"int 18 ax=300c bx=3201 cx=0000 dx=0000",
                              "int 18 ax=4d00 bx=0000 cx=0000 dx=0000", "out 00a2 0d",
                              "int 18 ax=0c00 bx=0000 cx=0000 dx=0000"}));
        const std::string restored = "mode=000c/3201 colors=16 graphics=on text=on";
        EXPECT_EQ(describe(m.display).substr(0, restored.size()), restored);
        if (c.clears) {
            EXPECT_TRUE(cleared_at_restore);  // before the return to 16 colours
            EXPECT_TRUE(cleared_banks_zero());
            EXPECT_TRUE(rest_holds(0x77));
        } else {
            EXPECT_TRUE(std::all_of(m.memory.gvram.begin(), m.memory.gvram.end(),
                                    [](uint8_t b) { return b == 0x77; }));
        }
    }

    bool cleared_at_restore = false;
};

TEST_F(ResetRestore, ClearsOnlyWhenEitherByteIs3Eh) {
    const KeyCase cases[] = {
        {0x003E, 0x3E, true},   // '>' alone
        {0x313E, 0x3E, true},   // the '>' key
        {0x3E00, 0x00, true},   // HOME: its own character, 0
        {0x3E41, 0x41, true},   // scan code 3Eh with a character
        {0x3E3E, 0x3E, true},
        {0x000A, 0x00, false},  // what main hands over
        {0x1C0D, 0x00, false},  // RETURN has no test of its own here
        {0x001B, 0x00, false},  // ESC
        {0xAE00, 0x00, false},  // Shift+HOME
        {0x3F3D, 0x00, false},  // near misses in both bytes
        {0x0000, 0x00, false},
    };
    for (const KeyCase& c : cases) {
        m.power_on();
        end_key_char = 0;
        trace.clear();
        expect_restored(c, run_restore(c, restore_display_mode), 0);
    }
}

TEST_F(ResetRestore, KeepsTheCharacterOfAnEarlierClear) {
    restore_display_mode(0x313E);
    EXPECT_EQ(restore_display_mode(0x000A), 0x3E);
}

TEST_F(ResetRestore, WaitKeyTakesOneKeyAndRestores) {
    const KeyCase cases[] = {
        {0x313E, 0x3E, true},
        {0x3E00, 0x00, true},
        {0x1C0D, 0x00, false},
    };
    for (const KeyCase& c : cases) {
        m.power_on();
        end_key_char = 0;
        trace.clear();
        host.keys = {c.key_data};
        host.keys_wanted = 0;
        const uint16_t result = run_restore(c, [](uint16_t) { return wait_key_and_restore(); });
        ASSERT_FALSE(trace.empty());
        EXPECT_TRUE(matches("int 18 ax=0000 bx=0000 cx=0000 dx=0000", call_of(trace[0])));
        EXPECT_EQ(host.keys_wanted, 1u);
        expect_restored(c, result, 1);
    }
}

// ---- The routines that no program calls ------------------------------------------------

TEST_F(ResetFixture, ShiftedPixelLands16RightAnd8Down) {
    struct Case {
        uint16_t x, y;
        uint32_t offset;  // in graphics memory
    };
    const Case cases[] = {
        {0, 0, 8 * 640 + 16},
        {623, 471, 479 * 640 + 639},      // the last shown pixel
        {624, 0, 9 * 640 + 0},            // x 640 runs on into the next row
        {65530, 0, 8 * 640 + 10},         // the shift wraps in 16 bits
        {0, 65535, 7 * 640 + 16},
        {65535, 65535, 7 * 640 + 15},
    };
    ASSERT_EQ(enter_256_mode_for_reset(), 0);
    for (const Case& c : cases) {
        m.memory.gvram.fill(0);
        put_pixel_256_shifted(c.x, c.y, 0x1234);
        EXPECT_EQ(m.memory.gvram[c.offset], 0x34) << c.x << "," << c.y;
        const auto zeros = std::count(m.memory.gvram.begin(), m.memory.gvram.end(), 0);
        EXPECT_EQ(static_cast<std::size_t>(zeros), m.memory.gvram.size() - 1) << c.x << "," << c.y;
    }
}

struct Colour {
    int index;
    uint8_t red, green, blue;
};

void expect_palette(const machine::Display& d, const std::vector<Colour>& colours) {
    for (const Colour& c : colours) {
        const machine::PaletteEntry& e = d.palette[static_cast<std::size_t>(c.index)];
        EXPECT_EQ(e.red, c.red) << "entry " << c.index;
        EXPECT_EQ(e.green, c.green) << "entry " << c.index;
        EXPECT_EQ(e.blue, c.blue) << "entry " << c.index;
    }
}

TEST_F(ResetFixture, OldPaletteRoutinesSetTheirEntries) {
    struct Case {
        const char* name;
        void (*routine)();
        std::vector<Colour> colours;  // entries that keep 9, 9, 9 were not written
    };
    const Case cases[] = {
        {"ramps: red to yellow, black and white",
         set_palette_ramps_old,
         {{0, 0, 0, 0},
          {1, 255, 255, 0},
          {2, 255, 254, 0},
          {128, 255, 128, 0},
          {192, 255, 64, 0},
          {254, 255, 2, 0},
          {255, 255, 255, 255}}},
        {"state colours: three entries",
         set_state_colours_old,
         {{0, 0, 0, 0},
          {1, 0, 255, 0},
          {192, 64, 0, 255},
          {2, 9, 9, 9},
          {128, 9, 9, 9},
          {255, 9, 9, 9}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m.display.palette.fill({9, 9, 9});
        c.routine();
        expect_palette(m.display, c.colours);
    }
}

}  // namespace

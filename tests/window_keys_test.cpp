// The host keyboard as the PC-98's: the one key table, and the window
// turning SDL key events into key data in the BIOS key buffer, into typed
// console lines, and into its own hotkeys.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <set>
#include <string>

#include "host/console_streams.h"
#include "host/keys.h"
#include "host/options.h"
#include "host/window.h"
#include "host/window_keys.h"
#include "machine/machine.h"
#include "machine/text_screen.h"

namespace {

// One key press and the 16-bit value it must give: scan code in the high byte, character in the
// low byte. SHIFT+A is 0x1D41, so scan code 1Dh and 41h for 'A'; UP is 0x3A00, with a zero low
// byte because it types no character. The same cases run against the table directly and through
// the window's events, so a new entry has to hold on both paths.
struct KeyCase {
    const char* what;
    SDL_Scancode scancode;
    bool shift;
    uint16_t key_data;
};

// Every key the programs act on, and the keys that type the dialogue.
const KeyCase kKeyCases[] = {
    {"ESC", SDL_SCANCODE_ESCAPE, false, 0x001B},
    {"BS", SDL_SCANCODE_BACKSPACE, false, 0x0E08},
    {"RETURN", SDL_SCANCODE_RETURN, false, 0x1C0D},
    {"keypad ENTER", SDL_SCANCODE_KP_ENTER, false, 0x1C0D},
    {"SPACE", SDL_SCANCODE_SPACE, false, 0x3420},
    {"R", SDL_SCANCODE_R, false, 0x1372},
    {"I", SDL_SCANCODE_I, false, 0x1769},
    {"INS", SDL_SCANCODE_INSERT, false, 0x3800},
    {"DEL", SDL_SCANCODE_DELETE, false, 0x3900},
    {"UP", SDL_SCANCODE_UP, false, 0x3A00},
    {"LEFT", SDL_SCANCODE_LEFT, false, 0x3B00},
    {"RIGHT", SDL_SCANCODE_RIGHT, false, 0x3C00},
    {"DOWN", SDL_SCANCODE_DOWN, false, 0x3D00},
    {"HOME", SDL_SCANCODE_HOME, false, 0x3E00},
    {"SHIFT+HOME", SDL_SCANCODE_HOME, true, 0xAE00},
    {"keypad /", SDL_SCANCODE_KP_DIVIDE, false, 0x412F},
    {"keypad *", SDL_SCANCODE_KP_MULTIPLY, false, 0x452A},
    {"SHIFT+. is >", SDL_SCANCODE_PERIOD, true, 0x313E},
    {".", SDL_SCANCODE_PERIOD, false, 0x312E},
    {"SHIFT+A", SDL_SCANCODE_A, true, 0x1D41},
    {"a", SDL_SCANCODE_A, false, 0x1D61},
    {"z", SDL_SCANCODE_Z, false, 0x297A},
    {"1", SDL_SCANCODE_1, false, 0x0131},
    {"9", SDL_SCANCODE_9, false, 0x0939},
    {"0", SDL_SCANCODE_0, false, 0x0A30},
    {"-", SDL_SCANCODE_MINUS, false, 0x0B2D},
    {"SHIFT+; is +", SDL_SCANCODE_SEMICOLON, true, 0x262B},
    {"/", SDL_SCANCODE_SLASH, false, 0x322F},
    {"US [ is the PC-98 @", SDL_SCANCODE_LEFTBRACKET, false, 0x1A40},
    {"TAB", SDL_SCANCODE_TAB, false, 0x0F09},
};

TEST(WindowKeyTable, EveryKeyGivesItsPc98KeyData) {
    for (const KeyCase& c : kKeyCases) {
        auto data = host::board_key(c.scancode, c.shift);
        ASSERT_TRUE(data.has_value()) << c.what;
        EXPECT_EQ(*data, c.key_data) << c.what;
    }
}

TEST(WindowKeyTable, KeysThePc98LacksGiveNothing) {
    for (SDL_Scancode sc : {SDL_SCANCODE_F1, SDL_SCANCODE_F10, SDL_SCANCODE_F11, SDL_SCANCODE_F12,
                            SDL_SCANCODE_PAUSE, SDL_SCANCODE_LSHIFT, SDL_SCANCODE_LCTRL}) {
        EXPECT_FALSE(host::board_key(sc, false).has_value()) << SDL_GetScancodeName(sc);
    }
}

// The script names and the keyboard are one table: every named key is what
// some host key (with or without SHIFT) types.
TEST(WindowKeyTable, EveryScriptNameIsTypedBySomeKey) {
    for (const host::NamedKey& named : host::kNamedKeys) {
        bool typed = false;
        // A name may match either column, so both are tried: 0xAE00, for example, is what HOME
        // gives with SHIFT.
        for (const host::BoardKey& k : host::kBoardKeys) {
            typed = typed || k.key_data == named.key_data || k.shifted_key_data == named.key_data;
        }
        EXPECT_TRUE(typed) << named.name;
    }
}

TEST(WindowKeyTable, EachHostKeyAppearsOnceAndShiftKeepsItsScanCode) {
    std::set<SDL_Scancode> seen;
    for (const host::BoardKey& k : host::kBoardKeys) {
        EXPECT_TRUE(seen.insert(k.scancode).second) << SDL_GetScancodeName(k.scancode);
        // Only HOME/CLR changes its scan code with SHIFT (3Eh to AEh).
        if (k.scancode != SDL_SCANCODE_HOME) {
            EXPECT_EQ(k.key_data >> 8, k.shifted_key_data >> 8) << SDL_GetScancodeName(k.scancode);
        }
        int plain = k.key_data & 0xFF;
        if (plain >= 'a' && plain <= 'z') {
            EXPECT_EQ(k.shifted_key_data & 0xFF, plain - 0x20);
        }
    }
}

// A window on SDL's dummy video driver, fed with synthetic SDL events.
class WindowEvents : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        m.power_on();
    }
    void open(bool dialogue_in_window) {
        host::Options options;
        options.speed = 0;
        window = host::open_window(options, "keys_test", dialogue_in_window);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        window->start(m);
    }
    static void key(SDL_Scancode sc, bool shift = false, bool repeat = false) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.repeat = repeat ? 1 : 0;
        e.key.keysym.scancode = sc;
        e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
        e.key.keysym.mod = shift ? KMOD_LSHIFT : KMOD_NONE;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    uint16_t text_cell(int column, int row) const {
        return m.read16(machine::kTextMemory + static_cast<uint32_t>((row * machine::kTextColumns + column) * 2));
    }

    // Declared before the window so that it is destroyed after it; the window is started on this
    // machine.
    machine::Machine m;
    std::unique_ptr<host::Frontend> window;
};

TEST_F(WindowEvents, KeyPressesReachTheKeyBuffer) {
    open(false);
    for (const KeyCase& c : kKeyCases) {
        key(c.scancode, c.shift);
        ASSERT_TRUE(window->wait_key(m)) << c.what;
        // Each press is popped before the next is queued, so a size other than 1 means this key
        // typed nothing or too much.
        ASSERT_EQ(m.keyboard.size(), 1u) << c.what;
        EXPECT_EQ(m.keyboard.pop(), c.key_data) << c.what;
    }
}

TEST_F(WindowEvents, HeldKeyRepeatsAndHotkeysTypeNothing) {
    open(false);
    // The function keys go in ahead of UP, so anything they typed would raise the count above the
    // three that one press and two repeats give.
    key(SDL_SCANCODE_F12);
    key(SDL_SCANCODE_F11);
    key(SDL_SCANCODE_F10);
    key(SDL_SCANCODE_F1);
    key(SDL_SCANCODE_UP);
    key(SDL_SCANCODE_UP, false, true);
    key(SDL_SCANCODE_UP, false, true);
    ASSERT_TRUE(window->wait_key(m));
    ASSERT_EQ(m.keyboard.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(m.keyboard.pop(), 0x3A00);
}

TEST_F(WindowEvents, KeysDuringARunGoToTheBufferUntilItIsFull) {
    open(false);
    // The loop must offer at least kCapacity presses for the buffer to fill; raising the capacity
    // above 20 needs a longer loop here. The surplus presses are dropped.
    for (int i = 0; i < 20; ++i) key(SDL_SCANCODE_R);
    SDL_Delay(10);  // the unthrottled window looks at its events every few ms
    window->on_sense(m, 1);
    EXPECT_EQ(m.keyboard.size(), machine::Keyboard::kCapacity);
}

// The dialogue typed in the window, echoed through the console device.
class WindowDialogue : public WindowEvents {
protected:
    // The base SetUp comes first: the console works on the powered-on machine, and the streams in
    // turn refer to the console.
    void SetUp() override {
        WindowEvents::SetUp();
        open(true);
        console = std::make_unique<host::Console>(m, nullptr);
        // The window's copy of a typed line to stderr is not the program's output: dropped here.
        streams = std::make_unique<host::ConsoleStreams>(
            *console, [](const uint8_t*, std::size_t) {}, [](std::string&) { return false; });
        ASSERT_TRUE(streams->ok());
    }
    void TearDown() override {
        // Streams go before the console they were built on.
        streams.reset();
        console.reset();
    }

    std::unique_ptr<host::Console> console;
    std::unique_ptr<host::ConsoleStreams> streams;
};

TEST_F(WindowEvents, RedirectedInputLeavesTheDialogueToTheRunner) {
    open(false);
    std::string line;
    bool eof = false;
    // No key is queued, so the call has to return false without waiting for one.
    EXPECT_FALSE(window->read_line(m, line, eof));
}

TEST_F(WindowDialogue, TypedLineIsEditedAndEchoedOnTheTextScreen) {
    console->set_cursor(10, 3);
    // BS on nothing, "2000x", ESC (no character: ignored), BS, RETURN.
    for (SDL_Scancode sc : {SDL_SCANCODE_BACKSPACE, SDL_SCANCODE_2, SDL_SCANCODE_0, SDL_SCANCODE_0, SDL_SCANCODE_0,
                            SDL_SCANCODE_X, SDL_SCANCODE_ESCAPE, SDL_SCANCODE_BACKSPACE, SDL_SCANCODE_RETURN}) {
        key(sc);
    }
    key(SDL_SCANCODE_9);  // after RETURN: left for the next read
    std::string line;
    // Starts true so that the check below proves read_line clears it.
    bool eof = true;
    ASSERT_TRUE(window->read_line(m, line, eof));
    EXPECT_EQ(line, "2000");
    EXPECT_FALSE(eof);
    EXPECT_EQ(text_cell(10, 3), '2');
    EXPECT_EQ(text_cell(11, 3), '0');
    EXPECT_EQ(text_cell(12, 3), '0');
    EXPECT_EQ(text_cell(13, 3), '0');
    EXPECT_EQ(text_cell(14, 3), ' ');  // the x, taken back
    EXPECT_EQ(console->column(), 0);    // RETURN echoed as CR LF
    EXPECT_EQ(console->row(), 4);
    // Completes the second line: the 9 is still waiting from before, and line still holds "2000",
    // which the read must replace rather than extend.
    key(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(window->read_line(m, line, eof));
    EXPECT_EQ(line, "9");
}

TEST_F(WindowDialogue, BackspaceReachesBackOverAWrappedRow) {
    // Two columns from the edge, 1 and 2 fill columns 78 and 79 and 3 wraps to column 0 of row 3.
    // The first BS blanks the 3, the second steps back up to column 79 and removes the 2, and 4
    // takes its place.
    console->set_cursor(78, 2);
    for (SDL_Scancode sc : {SDL_SCANCODE_1, SDL_SCANCODE_2, SDL_SCANCODE_3, SDL_SCANCODE_BACKSPACE,
                            SDL_SCANCODE_BACKSPACE, SDL_SCANCODE_4, SDL_SCANCODE_RETURN}) {
        key(sc);
    }
    std::string line;
    bool eof = false;
    ASSERT_TRUE(window->read_line(m, line, eof));
    EXPECT_EQ(line, "14");
    EXPECT_EQ(text_cell(78, 2), '1');
    EXPECT_EQ(text_cell(79, 2), '4');
    EXPECT_EQ(text_cell(0, 3), ' ');
}

TEST_F(WindowEvents, ClosingTheWindowStopsTheProgram) {
    open(false);
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    try {
        // Closing is reported by an exception rather than a return value, so reaching the next
        // line is the failure.
        window->wait_key(m);
        FAIL() << "no stop";
    } catch (const host::ProgramStopped& s) {
        EXPECT_EQ(s.status, host::kWindowClosedStatus);
        EXPECT_NE(s.status, 0);
        EXPECT_NE(s.message.find("closed"), std::string::npos);
    }
}

}  // namespace

// The state file: the display hardware and the console cursor saved and
// loaded whole, the first version's files read as they are, and every file
// that is not one of a version this machine reads refused and left as it was.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "host/state_file.h"
#include "machine/machine.h"
#include "tests/row_name.h"
#include "tests/state_fixture.h"

namespace {

// Checks that a saved state carries the display, graphics and text memory and the timer count from
// one machine to another. The round trip fills one machine with unusual values, saves it, loads
// the file into a second machine and compares the two. The refusal cases encode a good state,
// damage its bytes in one way, and then check that neither the target machine nor the file has
// changed. Each machine starts from power-on, so a value that was not loaded shows up as the
// power-on value.
std::unique_ptr<machine::Machine> fresh() {
    auto m = std::make_unique<machine::Machine>();
    m->power_on();
    return m;
}

// A machine whose display hardware differs from power-on in every field.
void scribble(machine::Machine& m) {
    m.display.mode_ax = 0x000C;
    m.display.mode_bx = 0x3200;
    m.display.colors_256 = true;
    m.display.graphics_on = true;
    m.display.text_on = false;
    m.display.display_area = 0xC0;
    m.display.palette_index = 77;
    for (unsigned i = 0; i < 256; ++i) {
        // Gives the three components of an entry unlike values, so that swapped ones show: entry 1
        // is {1, 254, 7}. The last one wraps at 8 bits, entry 37 giving 259 - 256 = 3.
        m.display.palette[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 7)};
    }
    // Six different values in declaration order, so two registers exchanged in the file would not
    // compare equal.
    m.memory.pegc = {9, 1, 2, 3, 0x00FF, 0x1234};
    m.timer.counter1 = 1229;
    // i * 31 alone repeats every 256 bytes; adding i >> 9 makes data loaded at a wrong offset
    // visible. Byte 0 is 0, for instance, while byte 512 is 1.
    for (uint32_t i = 0; i < machine::kGraphicsMemory; ++i) m.memory.gvram[i] = static_cast<uint8_t>(i * 31 + (i >> 9));
    for (uint32_t i = 0; i < machine::kTextMemorySize; ++i) m.write8(machine::kTextMemory + i, static_cast<uint8_t>(i ^ 0x5A));
}

void expect_same_display(const machine::Machine& a, const machine::Machine& b) {
    EXPECT_EQ(a.display.mode_ax, b.display.mode_ax);
    EXPECT_EQ(a.display.mode_bx, b.display.mode_bx);
    EXPECT_EQ(a.display.colors_256, b.display.colors_256);
    EXPECT_EQ(a.display.graphics_on, b.display.graphics_on);
    EXPECT_EQ(a.display.text_on, b.display.text_on);
    EXPECT_EQ(a.display.display_area, b.display.display_area);
    EXPECT_EQ(a.display.palette_index, b.display.palette_index);
    for (unsigned i = 0; i < 256; ++i) {
        EXPECT_EQ(a.display.palette[i].red, b.display.palette[i].red);
        EXPECT_EQ(a.display.palette[i].green, b.display.palette[i].green);
        EXPECT_EQ(a.display.palette[i].blue, b.display.palette[i].blue);
    }
    EXPECT_EQ(a.memory.pegc.bank, b.memory.pegc.bank);
    EXPECT_EQ(a.memory.pegc.pixel_mode, b.memory.pegc.pixel_mode);
    EXPECT_EQ(a.memory.pegc.linear_access, b.memory.pegc.linear_access);
    EXPECT_EQ(a.memory.pegc.plane_access, b.memory.pegc.plane_access);
    EXPECT_EQ(a.memory.pegc.pixel_mask, b.memory.pegc.pixel_mask);
    EXPECT_EQ(a.memory.pegc.raster_op, b.memory.pegc.raster_op);
    EXPECT_EQ(a.timer.counter1, b.timer.counter1);
    EXPECT_TRUE(a.memory.gvram == b.memory.gvram);
    for (uint32_t i = 0; i < machine::kTextMemorySize; ++i) {
        ASSERT_EQ(a.read8(machine::kTextMemory + i), b.read8(machine::kTextMemory + i)) << i;
    }
}

class StateFile : public ::testing::Test {
protected:
    void SetUp() override {
        // A directory of its own per process lets the tests count the entries in it to find
        // leftover temporary files.
        dir = std::filesystem::path(::testing::TempDir()) / ("fg_state_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        path = (dir / "machine.state").string();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    static std::vector<uint8_t> bytes_of(const std::string& p) {
        std::ifstream f(p, std::ios::binary);
        // Stream buffer iterators read raw bytes without skipping white space; a file that cannot
        // be opened gives an empty vector.
        return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    }
    static void put(const std::string& p, const std::vector<uint8_t>& bytes) {
        std::ofstream f(p, std::ios::binary);
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::filesystem::path dir;
    std::string path;
};

TEST_F(StateFile, RoundTrip) {
    auto a = fresh();
    scribble(*a);
    ASSERT_EQ(host::save_state_file(path, *a, {37, 24}), "");
    auto b = fresh();
    host::ConsoleCursor cursor;
    std::string error;
    ASSERT_EQ(host::load_state_file(path, *b, cursor, error), host::StateLoad::loaded) << error;
    expect_same_display(*a, *b);
    EXPECT_EQ(cursor, (host::ConsoleCursor{37, 24}));
    // Nothing but the file itself is left in the directory.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
    // No display area round-trips as none.
    a->display.display_area.reset();
    ASSERT_EQ(host::save_state_file(path, *a, {}), "");
    ASSERT_EQ(host::load_state_file(path, *b, cursor, error), host::StateLoad::loaded);
    EXPECT_FALSE(b->display.display_area);
    EXPECT_EQ(cursor, (host::ConsoleCursor{0, 0}));
    // A scroll area poked past the screen lets the console's cursor go to
    // the last row of text memory: what is saved there loads again.
    ASSERT_EQ(host::save_state_file(path, *a, {0, 50}), "");
    ASSERT_EQ(host::load_state_file(path, *b, cursor, error), host::StateLoad::loaded) << error;
    EXPECT_EQ(cursor, (host::ConsoleCursor{0, 50}));
}

// Version 2 is version 1's bytes with the version changed and the cursor's
// column and row after them.
TEST_F(StateFile, VersionTwoIsVersionOneWithTheCursorAfterIt) {
    std::vector<uint8_t> v1 = fgtest::state_v1_fixture();
    ASSERT_EQ(v1.size(), fgtest::kStateV1Size);
    auto m = fresh();
    host::ConsoleCursor cursor{9, 9};
    ASSERT_EQ(host::decode_state(v1, *m, cursor), "");
    EXPECT_EQ(cursor, (host::ConsoleCursor{0, 0}));
    EXPECT_TRUE(m->display.colors_256);
    EXPECT_EQ(m->memory.gvram[0], 5);

    std::vector<uint8_t> v2 = host::encode_state(*m, {79, 3});
    std::vector<uint8_t> expected = v1;
    expected[8] = 2;
    expected.push_back(79);
    expected.push_back(3);
    EXPECT_TRUE(v2 == expected);
    EXPECT_EQ(std::string(v2.begin(), v2.begin() + 8), std::string("FGSTATE\0", 8));
    EXPECT_EQ(v2[12], 0x0C);  // mode_ax, low byte first
    EXPECT_EQ(v2[13], 0x00);
}

TEST_F(StateFile, AMissingFileIsAMachineJustSwitchedOn) {
    auto m = fresh();
    host::ConsoleCursor cursor;
    std::string error;
    EXPECT_EQ(host::load_state_file(path, *m, cursor, error), host::StateLoad::missing);
    EXPECT_EQ(m->display.mode_ax, 0x0008);
}

// One way to damage a good state: name becomes the end of the test's name, spoil edits the encoded
// bytes in place, and message is a part of the error that must be reported.
struct Spoil {
    const char* name;
    void (*spoil)(std::vector<uint8_t>&);
    const char* message;
};

class StateFileRefused : public StateFile, public ::testing::WithParamInterface<Spoil> {};

TEST_P(StateFileRefused, LeavesTheMachineAndTheFileAlone) {
    auto good = fresh();
    scribble(*good);
    std::vector<uint8_t> bytes = host::encode_state(*good, {5, 6});
    GetParam().spoil(bytes);
    put(path, bytes);
    auto m = fresh();
    host::ConsoleCursor cursor{1, 2};
    std::string error;
    EXPECT_EQ(host::load_state_file(path, *m, cursor, error), host::StateLoad::refused);
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_EQ(m->display.mode_ax, 0x0008);  // nothing loaded
    EXPECT_FALSE(m->display.colors_256);
    EXPECT_EQ(m->memory.gvram[1], 0);
    EXPECT_EQ(cursor, (host::ConsoleCursor{1, 2}));
    EXPECT_EQ(bytes_of(path), bytes);
}

// Byte 16 is the first flag (256 colours); the cursor's column and row are
// the last two bytes.
constexpr std::size_t kColumnByte = fgtest::kStateV1Size;

INSTANTIATE_TEST_SUITE_P(
    Table, StateFileRefused,
    ::testing::Values(
        Spoil{"Foreign", [](std::vector<uint8_t>& b) { b.assign({0x89, 'P', 'N', 'G', 0, 0, 0, 0, 1, 0, 0, 0}); },
              "not a fevergrid state file"},
        Spoil{"NearMissMagic", [](std::vector<uint8_t>& b) { b[6] = 'X'; }, "not a fevergrid state file"},
        Spoil{"Empty", [](std::vector<uint8_t>& b) { b.clear(); }, "not a fevergrid state file"},
        Spoil{"MagicOnly", [](std::vector<uint8_t>& b) { b.resize(8); }, "truncated state file (8 bytes)"},
        Spoil{"Truncated", [](std::vector<uint8_t>& b) { b.pop_back(); }, "truncated state file (541474 of 541475"},
        Spoil{"TrailingBytes", [](std::vector<uint8_t>& b) { b.push_back(0); }, "1 trailing bytes"},
        Spoil{"VersionZero", [](std::vector<uint8_t>& b) { b[8] = 0; }, "version 0, this machine reads versions 1 to 2"},
        Spoil{"VersionAboveCurrent", [](std::vector<uint8_t>& b) { b[8] = 3; }, "version 3"},
        Spoil{"VersionInTheHighByte", [](std::vector<uint8_t>& b) { b[11] = 1; }, "version 16777218"},
        Spoil{"VersionOneWithACursor", [](std::vector<uint8_t>& b) { b[8] = 1; }, "2 trailing bytes"},
        Spoil{"VersionTwoWithoutACursor", [](std::vector<uint8_t>& b) { b.resize(kColumnByte); },
              "truncated state file (541473 of 541475"},
        Spoil{"BadFlag", [](std::vector<uint8_t>& b) { b[16] = 2; }, "a flag that is neither 0 nor 1 at byte 16"},
        Spoil{"CursorColumnOffTheScreen", [](std::vector<uint8_t>& b) { b[kColumnByte] = 80; },
              "a cursor column of 80 (at most 79) at byte 541473"},
        Spoil{"CursorRowBeyondTextMemory", [](std::vector<uint8_t>& b) { b[kColumnByte + 1] = 51; },
              "a cursor row of 51 (at most 50) at byte 541474"}),
    fgtest::RowName());

TEST_F(StateFile, ADirectoryIsRefused) {
    auto m = fresh();
    host::ConsoleCursor cursor;
    std::string error;
    EXPECT_EQ(host::load_state_file(dir.string(), *m, cursor, error), host::StateLoad::refused);
    EXPECT_FALSE(error.empty());
}

TEST_F(StateFile, ASaveThatCannotBeWrittenSaysSoAndLeavesNoTemporaryFile) {
    auto m = fresh();
    std::string in_missing_dir = (dir / "no" / "such.state").string();
    EXPECT_NE(host::save_state_file(in_missing_dir, *m, {}).find(in_missing_dir), std::string::npos);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 0);
}

}  // namespace

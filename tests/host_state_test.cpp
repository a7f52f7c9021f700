// The state file: the display hardware saved and loaded whole, and every
// file that is not one of this version refused and left as it was.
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

namespace {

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
        m.display.palette[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 7)};
    }
    m.memory.pegc = {9, 1, 2, 3, 0x00FF, 0x1234};
    m.timer.counter1 = 1229;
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
        dir = std::filesystem::path(::testing::TempDir()) / ("fg_state_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        path = (dir / "machine.state").string();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    static std::vector<uint8_t> bytes_of(const std::string& p) {
        std::ifstream f(p, std::ios::binary);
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
    ASSERT_EQ(host::save_state_file(path, *a), "");
    auto b = fresh();
    std::string error;
    ASSERT_EQ(host::load_state_file(path, *b, error), host::StateLoad::loaded) << error;
    expect_same_display(*a, *b);
    // Nothing but the file itself is left in the directory.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
    // No display area round-trips as none.
    a->display.display_area.reset();
    ASSERT_EQ(host::save_state_file(path, *a), "");
    ASSERT_EQ(host::load_state_file(path, *b, error), host::StateLoad::loaded);
    EXPECT_FALSE(b->display.display_area);
}

TEST_F(StateFile, TheFormatStartsWithMagicAndVersionLittleEndian) {
    auto a = fresh();
    std::vector<uint8_t> bytes = host::encode_state(*a);
    ASSERT_GE(bytes.size(), 12u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 8), std::string("FGSTATE\0", 8));
    EXPECT_EQ(bytes[8], host::kStateVersion);
    EXPECT_EQ(bytes[9] | bytes[10] | bytes[11], 0);
    EXPECT_EQ(bytes[12], 0x08);  // mode_ax low byte first
    EXPECT_EQ(bytes[13], 0x00);
}

TEST_F(StateFile, AMissingFileIsAMachineJustSwitchedOn) {
    auto m = fresh();
    std::string error;
    EXPECT_EQ(host::load_state_file(path, *m, error), host::StateLoad::missing);
    EXPECT_EQ(m->display.mode_ax, 0x0008);
}

struct Spoil {
    const char* name;
    void (*spoil)(std::vector<uint8_t>&);
    const char* message;
};

class StateFileRefused : public StateFile, public ::testing::WithParamInterface<Spoil> {};

TEST_P(StateFileRefused, LeavesTheMachineAndTheFileAlone) {
    auto good = fresh();
    scribble(*good);
    std::vector<uint8_t> bytes = host::encode_state(*good);
    GetParam().spoil(bytes);
    put(path, bytes);
    auto m = fresh();
    std::string error;
    EXPECT_EQ(host::load_state_file(path, *m, error), host::StateLoad::refused);
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_EQ(m->display.mode_ax, 0x0008);  // nothing loaded
    EXPECT_FALSE(m->display.colors_256);
    EXPECT_EQ(m->memory.gvram[1], 0);
    EXPECT_EQ(bytes_of(path), bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StateFileRefused,
    ::testing::Values(
        Spoil{"Foreign", [](std::vector<uint8_t>& b) { b.assign({0x89, 'P', 'N', 'G', 0, 0, 0, 0, 1, 0, 0, 0}); },
              "not a fevergrid state file"},
        Spoil{"Empty", [](std::vector<uint8_t>& b) { b.clear(); }, "not a fevergrid state file"},
        Spoil{"MagicOnly", [](std::vector<uint8_t>& b) { b.resize(8); }, "truncated"},
        Spoil{"Truncated", [](std::vector<uint8_t>& b) { b.pop_back(); }, "truncated"},
        Spoil{"TrailingBytes", [](std::vector<uint8_t>& b) { b.push_back(0); }, "trailing"},
        Spoil{"OtherVersion", [](std::vector<uint8_t>& b) { b[8] = 2; }, "version 2"},
        Spoil{"BadFlag", [](std::vector<uint8_t>& b) { b[16] = 2; }, "neither 0 nor 1"}),
    [](const ::testing::TestParamInfo<Spoil>& p) { return p.param.name; });

TEST_F(StateFile, ADirectoryIsRefused) {
    auto m = fresh();
    std::string error;
    EXPECT_EQ(host::load_state_file(dir.string(), *m, error), host::StateLoad::refused);
    EXPECT_FALSE(error.empty());
}

TEST_F(StateFile, ASaveThatCannotBeWrittenSaysSoAndLeavesNoTemporaryFile) {
    auto m = fresh();
    std::string in_missing_dir = (dir / "no" / "such.state").string();
    EXPECT_NE(host::save_state_file(in_missing_dir, *m).find(in_missing_dir), std::string::npos);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 0);
}

}  // namespace

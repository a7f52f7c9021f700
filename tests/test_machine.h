// A GoogleTest fixture that runs code on the real virtual PC-98: the machine
// is powered on before each test with a recording host attached, which
// collects console writes and cursor moves, hands out queued keys to
// waiting reads (RETURN when the queue is empty), puts timed keys into the
// buffer just before the chosen key-buffer sense, and answers a settable
// time of day. start_trace() collects trace lines.
//
//   class MyTest : public fgtest::MachineTest {};
//   TEST_F(MyTest, Something) { host.keys = {0x001B}; ...; EXPECT_EQ(host.out, "..."); }
//   class MyTable : public fgtest::MachineParamTest<Case> {};
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "machine/machine.h"
#include "pc98/platform.h"

namespace fgtest {

constexpr uint16_t kReturnKey = 0x1C0D;

// Key data as the keyboard BIOS hands them over, scan code high and
// character code low: the keys that the programs answer to.
namespace keys {
constexpr uint16_t kEsc = 0x001B;
constexpr uint16_t kBs = 0x0E08;
constexpr uint16_t kR = 0x1372;
constexpr uint16_t kI = 0x1769;
constexpr uint16_t kIns = 0x3800;
constexpr uint16_t kDel = 0x3900;
constexpr uint16_t kUp = 0x3A00;
constexpr uint16_t kLeft = 0x3B00;
constexpr uint16_t kRight = 0x3C00;
constexpr uint16_t kDown = 0x3D00;
constexpr uint16_t kHome = 0x3E00;
constexpr uint16_t kNumSlash = 0x412F;
constexpr uint16_t kNumStar = 0x452A;
constexpr uint16_t kLetterA = 0x1E41;
}  // namespace keys

struct BeeperEvent {
    bool on;
    uint16_t divisor;
    uint64_t virtual_ns;
};

class RecordingHost : public machine::Host {
public:
    std::string out;                                       // handle 1
    std::string err;                                       // handle 2
    std::vector<std::pair<uint8_t, uint8_t>> cursor_moves; // column, row
    std::deque<uint16_t> keys;                             // for waiting reads
    std::multimap<uint32_t, uint16_t> timed_keys;          // sense number -> key, in insertion order
    machine::TimeOfDay time{};
    std::vector<BeeperEvent> beeps;
    uint32_t keys_wanted = 0;                              // key_wanted() calls
    uint32_t last_sense = 0;                               // n of the latest before_sense()

    void console_write(uint16_t handle, const uint8_t* data, uint16_t count) override {
        std::string& to = handle == 1 ? out : err;
        to.append(reinterpret_cast<const char*>(data), count);
    }
    void console_cursor(uint8_t column, uint8_t row) override {
        cursor_moves.emplace_back(column, row);
    }
    void before_sense(uint32_t n) override {
        last_sense = n;
        auto [first, last] = timed_keys.equal_range(n);
        for (auto it = first; it != last; ++it) machine::the_machine().keyboard.push(it->second);
    }
    void key_wanted() override {
        ++keys_wanted;
        uint16_t key = kReturnKey;
        if (!keys.empty()) {
            key = keys.front();
            keys.pop_front();
        }
        machine::the_machine().keyboard.push(key);
    }
    void beeper_changed(bool on, uint16_t divisor, uint64_t virtual_ns) override {
        beeps.push_back({on, divisor, virtual_ns});
    }
    machine::TimeOfDay time_of_day() override { return time; }
};

template <class Base>
class MachineFixture : public Base {
protected:
    void SetUp() override {
        m.set_trace({});
        m.attach(&host);
        m.power_on();
    }
    void TearDown() override {
        m.set_trace({});
        m.attach(nullptr);
    }

    // From now on every trace line lands in `trace`.
    void start_trace() {
        trace.clear();
        m.set_trace([this](std::string_view line) { trace.emplace_back(line); });
    }
    void stop_trace() { m.set_trace({}); }

    static Regs regs(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
        Regs r;
        r.ax = ax;
        r.bx = bx;
        r.cx = cx;
        r.dx = dx;
        return r;
    }

    // One call through the platform interface, returning the registers after it.
    static Regs call18(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
        Regs r = regs(ax, bx, cx, dx);
        int18(r);
        return r;
    }
    static Regs call21(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
        Regs r = regs(ax, bx, cx, dx);
        int21(r);
        return r;
    }

    machine::Machine& m = machine::the_machine();
    RecordingHost host;
    std::vector<std::string> trace;
};

using MachineTest = MachineFixture<::testing::Test>;
template <class Param>
using MachineParamTest = MachineFixture<::testing::TestWithParam<Param>>;

}  // namespace fgtest

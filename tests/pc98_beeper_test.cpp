// The beeper: pitch through counter #1 or the BIOS, length in writes to the
// wait port 5Fh.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "pc98/pc98.h"
#include "tests/row_name.h"
#include "tests/test_machine.h"

namespace {

using Trace = std::vector<std::string>;

// Runs beep() and reads its behaviour from the trace: how the pitch is set, when the beeper goes
// on and off, and how many writes to 5Fh lie between. In normal mode the divisor goes to counter
// #1 around eight waits. With bit 3 of 0000:0501 set, a quotient goes to the BIOS instead. The
// strings below must match the trace lines character for character.
const std::string kWait = "out 005f 00";
const std::string kBeeperOn =
    "int 18 ax=1700 bx=0000 cx=0000 dx=0000 -> ax=1700 bx=0000 cx=0000 dx=0000 cf=0 zf=0";
const std::string kBeeperOff =
    "int 18 ax=1800 bx=0000 cx=0000 dx=0000 -> ax=1800 bx=0000 cx=0000 dx=0000 cf=0 zf=0";

class BeeperTest : public fgtest::MachineTest {
protected:
    size_t count(const std::string& line) const {
        return static_cast<size_t>(std::count(trace.begin(), trace.end(), line));
    }
};

struct Duration {
    const char* name;
    uint16_t duration;
    size_t tone_writes;  // writes to 5Fh while the beeper is on
};

class DurationTest : public fgtest::MachineParamTest<Duration> {};

TEST_P(DurationTest, PassCountIsSixteenBitsWithZeroAs65536) {
    start_trace();
    beep(1229, GetParam().duration);
    const auto on = std::find(trace.begin(), trace.end(), kBeeperOn);
    const auto off = std::find(trace.begin(), trace.end(), kBeeperOff);
    ASSERT_NE(on, trace.end());
    ASSERT_NE(off, trace.end());
    // The range starts at the beeper-on line and so leaves out the eight waits of the divisor
    // load, which are counted separately below.
    EXPECT_EQ(static_cast<size_t>(std::count(on, off, kWait)), GetParam().tone_writes);
    // The distance less one is the number of lines strictly between on and off. Matching the wait
    // count proves nothing else was written there.
    EXPECT_EQ(static_cast<size_t>(off - on) - 1, GetParam().tone_writes) << "only waits between";
    EXPECT_EQ(static_cast<size_t>(std::count(trace.begin(), on, kWait)), 8u);
}

INSTANTIATE_TEST_SUITE_P(Durations, DurationTest,
                         ::testing::Values(Duration{"Zero", 0, 32}, Duration{"Five", 5, 192},
                                           Duration{"Thousand", 1000, 32032},
                                           Duration{"PassCountZeroIs65536", 8191, 65536 * 4},
                                           Duration{"LargestDurationWrapsToZero", 65535, 65536 * 4},
                                           Duration{"PassCountWrapsToEight", 8192, 32}),
                         fgtest::RowName());

TEST_F(BeeperTest, DivisorGoesLowByteFirstAroundEightWaits) {
    start_trace();
    beep(1229, 0);
    ASSERT_GE(trace.size(), 10u);
    EXPECT_EQ(trace[0], "out 3fdb cd");
    for (size_t i = 1; i <= 8; ++i) EXPECT_EQ(trace[i], kWait);
    EXPECT_EQ(trace[9], "out 3fdb 04");
    EXPECT_EQ(trace[10], kBeeperOn);
    EXPECT_EQ(trace.back(), kBeeperOff);
    // Ten lines for the divisor, beeper on, 32 waits for duration 0, beeper off: 44 in all.
    EXPECT_EQ(trace.size(), 10u + 1 + 32 + 1);
    EXPECT_EQ(m.timer.counter1, 1229);
    EXPECT_FALSE(m.timer.beeper_on);
    ASSERT_EQ(host.beeps.size(), 2u);
    EXPECT_TRUE(host.beeps[0].on);
    EXPECT_EQ(host.beeps[0].divisor, 1229);
    EXPECT_FALSE(host.beeps[1].on);
}

TEST_F(BeeperTest, TwoCallsKeepTheCounterInStep) {
    start_trace();
    beep(1229, 0);
    // 4916 is 1334h, so 34h must go out before 13h. A byte left over from the first call would
    // make the counter take 34h as a high byte.
    beep(4916, 0);
    EXPECT_EQ(count("out 3fdb 34"), 1u);
    EXPECT_EQ(count("out 3fdb 13"), 1u);
    EXPECT_EQ(m.timer.counter1, 4916);
    EXPECT_FALSE(m.timer.expect_high_byte);
}

struct HiresPitch {
    const char* name;
    uint16_t divisor;
    const char* pitch_call;
};

class HiresPitchTest : public fgtest::MachineParamTest<HiresPitch> {};

TEST_P(HiresPitchTest, QuotientGoesToTheBiosInsteadOfTheCounter) {
    // Bit 3 selects the BIOS path. It must be set before beep() is called.
    m.memory.ram[0x0501] = 0x08;
    start_trace();
    beep(GetParam().divisor, 0);
    ASSERT_GE(trace.size(), 2u);
    EXPECT_EQ(trace[0], GetParam().pitch_call);
    EXPECT_EQ(trace[1], kBeeperOn);
    // rfind with position 0 is a prefix test, so a counter write with any value would be found.
    EXPECT_EQ(std::count_if(trace.begin(), trace.end(),
                            [](const std::string& l) { return l.rfind("out 3fdb", 0) == 0; }),
              0);
    // Pitch call, beeper on, 32 waits, beeper off. The eight waits of the divisor load are absent
    // here.
    EXPECT_EQ(trace.size(), 2u + 32 + 1);
}

INSTANTIATE_TEST_SUITE_P(Divisors, HiresPitchTest,
                         ::testing::Values(HiresPitch{"EndTone", 1229,
                                                      "int 18 ax=2306 bx=0000 cx=0000 dx=0006 -> "
                                                      "ax=2306 bx=0000 cx=0000 dx=0006 cf=0 zf=0"},
                                           HiresPitch{"Click", 4916,
                                                      "int 18 ax=2301 bx=0000 cx=0000 dx=0001 -> "
                                                      "ax=2301 bx=0000 cx=0000 dx=0001 cf=0 zf=0"},
                                           // 0 is the counter's 65,536: quotient 0, no division by zero
                                           HiresPitch{"ZeroIs65536", 0,
                                                      "int 18 ax=2300 bx=0000 cx=0000 dx=0000 -> "
                                                      "ax=2300 bx=0000 cx=0000 dx=0000 cf=0 zf=0"},
                                           HiresPitch{"One", 1,
                                                      "int 18 ax=2336 bx=0000 cx=0000 dx=1f36 -> "
                                                      "ax=2336 bx=0000 cx=0000 dx=1f36 cf=0 zf=0"}),
                         fgtest::RowName());

struct HiresFlag {
    const char* name;
    uint8_t byte_0501;
    uint16_t result;
};

class HiresFlagTest : public fgtest::MachineParamTest<HiresFlag> {};

// The result is the masked byte, 8 or 0, not 1 or 0. Callers may test it against zero but not
// compare it with 1.
TEST_P(HiresFlagTest, IsBit3AsItStands) {
    m.memory.ram[0x0501] = GetParam().byte_0501;
    EXPECT_EQ(is_hires_mode(), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(Bytes, HiresFlagTest,
                         ::testing::Values(HiresFlag{"Clear", 0x00, 0}, HiresFlag{"Bit3Alone", 0x08, 8},
                                           HiresFlag{"AllBits", 0xFF, 8}, HiresFlag{"AllButBit3", 0xF7, 0}),
                         fgtest::RowName());

}  // namespace

// Writes to MS-DOS handles, the time-of-day seed and the 054Dh flag.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pc98/pc98.h"
#include "tests/row_name.h"
#include "tests/test_machine.h"

namespace {

using Trace = std::vector<std::string>;

// Checks the helpers that go through MS-DOS or read a BIOS byte, using the host's captured output,
// the trace and last_dos_error. Write results are signed words, so the error variable is needed to
// interpret a negative one.
class ConsoleTest : public fgtest::MachineTest {};

TEST_F(ConsoleTest, WriteToHandleReportsAndClearsTheDosError) {
    // Cleared by hand so that the 6 below must come from the failing write. The next good write
    // has to set it back to 0.
    last_dos_error = 0;
    EXPECT_EQ(write_to_handle(5, "abc", 3), -1);
    EXPECT_EQ(last_dos_error, 6);
    EXPECT_EQ(write_to_handle(2, "abc", 3), 3);
    EXPECT_EQ(last_dos_error, 0);
    EXPECT_EQ(write_to_handle(1, "de", 2), 2);
    EXPECT_EQ(host.err, "abc");
    EXPECT_EQ(host.out, "de");
}

TEST_F(ConsoleTest, EmptyTextStillMakesOneWrite) {
    start_trace();
    EXPECT_EQ(write_err_text(""), 0);
    EXPECT_EQ(trace, Trace{"int 21 ax=4000 bx=0002 cx=0000 dx=0000 -> "
                           "ax=0000 bx=0002 cx=0000 dx=0000 cf=0 zf=0"});
}

TEST_F(ConsoleTest, TextGoesOutWholeInOneWrite) {
    start_trace();
    // Shift-JIS with trail bytes in the ASCII range (81 7E, 81 5B).
    EXPECT_EQ(write_err_text("\x81\x7E\x81\x5B.\r\n"), 7);
    EXPECT_EQ(trace.size(), 1u);
    EXPECT_EQ(host.err, "\x81\x7E\x81\x5B.\r\n");
}

// The count register holds 16 bits, so the last 4465 of the 70000 bytes are dropped. FFFFh read as
// a signed word is -1, the same value a failed write returns; only last_dos_error tells the two
// apart.
TEST_F(ConsoleTest, TextLongerThanACountIsCutAt65535Bytes) {
    const std::string text(70000, 'x');
    EXPECT_EQ(write_err_text(text.c_str()), -1) << "65,535 bytes written, read as a word";
    EXPECT_EQ(last_dos_error, 0);
    EXPECT_EQ(host.err.size(), 65535u);
}

TEST_F(ConsoleTest, WriteErrCharWritesTheLowByteOnly) {
    start_trace();
    EXPECT_EQ(write_err_char(0x0141), 1);
    EXPECT_EQ(host.err, "A");
    ASSERT_EQ(trace.size(), 1u);
    // Only the start of the line is compared: handle 2 and a count of one.
    EXPECT_EQ(trace[0].rfind("int 21 ax=4000 bx=0002 cx=0001 ", 0), 0u) << trace[0];
}

struct Clock {
    const char* name;
    machine::TimeOfDay time;
    uint16_t seed;
};

class TimeSeedTest : public fgtest::MachineParamTest<Clock> {};

// The seed is seconds * 256 + minutes: 5 minutes and 1 second give 256 + 5 = 261. Times an hour
// apart therefore give the same seed.
TEST_P(TimeSeedTest, SecondsHighMinutesLow) {
    host.time = GetParam().time;
    EXPECT_EQ(get_time_seed(), GetParam().seed);
}

INSTANTIATE_TEST_SUITE_P(
    Times, TimeSeedTest,
    ::testing::Values(Clock{"FiveMinutesOneSecond", {0, 5, 1, 0}, 261},
                      Clock{"HourAndHundredthsIgnored", {13, 5, 1, 99}, 261},
                      Clock{"OnTheHour", {7, 0, 0, 50}, 0},
                      Clock{"LastSecondOfTheDay", {23, 59, 59, 99}, 59 * 256 + 59}),
    fgtest::RowName());

struct Flag054d {
    const char* name;
    uint8_t byte;
    uint16_t result;
};

class Flag054dTest : public fgtest::MachineParamTest<Flag054d> {};

// Bit 7 is moved down to give 1 or 0, unlike is_hires_mode, which returns its bit in place.
TEST_P(Flag054dTest, IsBit7) {
    m.memory.ram[0x054D] = GetParam().byte;
    EXPECT_EQ(read_bios_flag_054d(), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(Bytes, Flag054dTest,
                         ::testing::Values(Flag054d{"Bit7Alone", 0x80, 1}, Flag054d{"AllButBit7", 0x7F, 0},
                                           Flag054d{"AllBits", 0xFF, 1}, Flag054d{"Clear", 0x00, 0}),
                         fgtest::RowName());

}  // namespace

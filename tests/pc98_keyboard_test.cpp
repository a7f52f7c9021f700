// The key poll of the step loop and the MS-DOS console reads.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pc98/pc98.h"
#include "tests/row_name.h"
#include "tests/test_machine.h"

namespace {

using Trace = std::vector<std::string>;

// Feeds keys in three ways and checks which helper takes them: pushed straight into m.keyboard as
// type-ahead, queued in host.keys for a read that waits, or timed to arrive at a given sense. A
// key word holds the scan code in its high byte and the character in its low byte. keys_wanted
// tells whether a helper had to wait.
class KeyboardTest : public fgtest::MachineTest {};

// With nothing buffered the poll must stop after the sense. A read would wait for a key and stall
// the step loop.
TEST_F(KeyboardTest, PollWithEmptyBufferOnlySenses) {
    start_trace();
    EXPECT_EQ(poll_scan_code(), KEY_NONE);
    EXPECT_TRUE(m.keyboard.empty());
    EXPECT_EQ(trace, Trace{"int 18 ax=0100 bx=0000 cx=0000 dx=0000 -> "
                           "ax=0100 bx=0000 cx=0000 dx=0000 cf=0 zf=0"});
    EXPECT_EQ(host.keys_wanted, 0u);
}

TEST_F(KeyboardTest, PollTakesOneKeyAtATime) {
    m.keyboard.push(0x3A00);
    m.keyboard.push(0x1C0D);
    EXPECT_EQ(poll_scan_code(), 0x3A);
    EXPECT_EQ(m.keyboard.size(), 1u);
    EXPECT_EQ(poll_scan_code(), 0x1C);
    EXPECT_EQ(poll_scan_code(), KEY_NONE);
}

TEST_F(KeyboardTest, TimedKeyArrivingAtTheSenseIsTaken) {
    // The buffer is empty when the poll starts; the key arrives during its sense and is read in
    // the same call.
    host.timed_keys.emplace(1, 0x3900);
    EXPECT_EQ(poll_scan_code(), 0x39);
    EXPECT_TRUE(m.keyboard.empty());
}

struct RawKey {
    const char* name;
    uint16_t key_data;
    uint16_t scan_code;
};

class RawKeyTest : public fgtest::MachineParamTest<RawKey> {};

TEST_P(RawKeyTest, ResultIsTheScanCodeByteAlone) {
    m.keyboard.push(GetParam().key_data);
    EXPECT_EQ(poll_scan_code(), GetParam().scan_code);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, RawKeyTest,
    ::testing::Values(RawKey{"KeyWithoutCharacter", 0x3A00, 0x3A}, RawKey{"KeyWithCharacter", 0x3A41, 0x3A},
                      RawKey{"CharacterFF", 0x3AFF, 0x3A},
                      RawKey{"CharacterWithScanCodeZero", 0x0041, 0x00},  // a character, ESC's scan code
                      RawKey{"ScanCodeFF", 0xFF00, 0xFF}),
    fgtest::RowName());

TEST_F(KeyboardTest, FlushAndWaitDiscardsTypeAhead) {
    m.keyboard.push(0x1E61);
    m.keyboard.push(0x1F62);
    host.keys = {0x2063};
    // Both buffered keys are dropped, so the answer is 63h from the host and not the older 61h.
    EXPECT_EQ(flush_and_wait_key(), 0x63);
    EXPECT_EQ(host.keys_wanted, 1u);
    EXPECT_TRUE(m.keyboard.empty());
    EXPECT_EQ(host.out, "") << "no echo";
}

TEST_F(KeyboardTest, FlushAndWaitWithEchoEchoesTheCharacter) {
    m.keyboard.push(0x1E61);
    host.keys = {0x2063};
    EXPECT_EQ(flush_and_wait_key_echo(), 0x63);
    // Just the character that was returned is echoed, not the discarded 61h.
    EXPECT_EQ(host.out, "c");
}

// Unlike the flushing reads, this one accepts type-ahead, so the host is never asked.
TEST_F(KeyboardTest, WaitKeyRawTakesTheWaitingKey) {
    m.keyboard.push(0x1E61);
    EXPECT_EQ(wait_key_raw(), 0x61);
    EXPECT_EQ(host.keys_wanted, 0u);
    EXPECT_EQ(host.out, "");
}

TEST_F(KeyboardTest, PollConsoleCharWithNothingReadyGivesZero) {
    EXPECT_EQ(poll_console_char(), 0);
    EXPECT_EQ(host.keys_wanted, 0u) << "never waits";
}

TEST_F(KeyboardTest, PollConsoleCharTakesAWaitingCharacter) {
    m.keyboard.push(0x1E61);
    // Returns the character byte, where poll_scan_code would give 1Eh for the same key.
    EXPECT_EQ(poll_console_char(), 0x61);
    EXPECT_TRUE(m.keyboard.empty());
}

}  // namespace

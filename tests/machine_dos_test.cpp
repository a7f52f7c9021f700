// INT 21h (console reads, time of day, handle writes) and INT DCh.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "pc98/platform.h"
#include "tests/row_name.h"
#include "tests/test_machine.h"

namespace {

constexpr uint16_t kA = 0x1E61;      // 'a'
constexpr uint16_t kB = 0x2E62;      // 'b'
using fgtest::keys::kUp;

class DosTest : public fgtest::MachineTest {
protected:
    // Puts keys into the buffer the way the keyboard does: before a sense.
    void buffer(std::vector<uint16_t> keys) {
        // The keys are tied to the next sense, and the INT 18h call below makes that sense.
        // Counting from m.senses keeps the helper usable after earlier senses in the same test.
        const uint32_t next = m.senses + 1;
        for (uint16_t k : keys) host.timed_keys.emplace(next, k);
        Regs r = regs(0x0100);
        int18(r);
    }
};

TEST_F(DosTest, FlushThenWaitIgnoresKeysTypedBefore) {
    buffer({kA, kA});
    host.keys = {kB};
    // AH=0Ch flushes and then runs the function in AL. Getting 62h and not 61h proves that both
    // buffered keys were dropped first.
    const Regs r = call21(0x0C07);
    EXPECT_EQ(r.al(), 0x62);
    EXPECT_EQ(host.keys_wanted, 1u);
    EXPECT_TRUE(m.keyboard.empty());
    EXPECT_EQ(host.out, "") << "07h does not echo";
}

TEST_F(DosTest, FlushThenEchoingReadEchoes) {
    buffer({kB});
    host.keys = {kA};
    EXPECT_EQ(call21(0x0C01).al(), 0x61);
    EXPECT_EQ(host.out, "a");
}

TEST_F(DosTest, FlushWithAnotherFunctionOnlyEmptiesTheBuffer) {
    buffer({kA});
    // Function 02h would write DL, so the 'A' placed there would appear in the output if the call
    // ran it after the flush.
    const Regs r = call21(0x0C02, 0, 0, 0x0041);
    EXPECT_TRUE(m.keyboard.empty());
    EXPECT_EQ(r.ax, 0x0C02);
    EXPECT_EQ(host.out, "");
    EXPECT_EQ(host.keys_wanted, 0u);
}

TEST_F(DosTest, InputWithoutEchoTakesABufferedKeyOrWaits) {
    buffer({kA});
    host.keys = {kB};
    EXPECT_EQ(call21(0x0700).al(), 0x61);
    EXPECT_EQ(host.keys_wanted, 0u);
    EXPECT_EQ(call21(0x0800).al(), 0x62);
    EXPECT_EQ(call21(0x0700).al(), 0x0D) << "RETURN when the host has none";
    EXPECT_EQ(host.keys_wanted, 2u);
    EXPECT_EQ(host.out, "");
}

TEST_F(DosTest, EchoingReadWritesTheCharacterToStandardOutput) {
    host.keys = {kA, kUp};
    EXPECT_EQ(call21(0x0100).al(), 0x61);
    // A key without a character still uses up the read and returns 0 in AL.
    EXPECT_EQ(call21(0x0100).al(), 0x00);
    EXPECT_EQ(host.out, "a") << "a key with no character echoes nothing";
    EXPECT_EQ(host.err, "");
}

TEST_F(DosTest, DirectConsoleInputWithNothingReady) {
    // DL = FFh asks for input; another value in DL, as in the output test below, is the character
    // to write.
    Regs r = regs(0x0600, 0, 0, 0x00FF);
    r.zf = false;
    int21(r);
    EXPECT_EQ(r.al(), 0x00);
    EXPECT_TRUE(r.zf);
    EXPECT_EQ(host.keys_wanted, 0u) << "06h never waits";
}

TEST_F(DosTest, DirectConsoleInputTakesAWaitingKey) {
    buffer({kB, kA});
    Regs r = regs(0x0600, 0, 0, 0x00FF);
    r.zf = true;
    int21(r);
    EXPECT_EQ(r.al(), 0x62);
    EXPECT_FALSE(r.zf);
    // Only the oldest key is taken; the second stays for the next read.
    EXPECT_EQ(m.keyboard.size(), 1u);
}

TEST_F(DosTest, DirectConsoleOutputWritesDl) {
    call21(0x0600, 0, 0, 0x0041);
    EXPECT_EQ(host.out, "A");
    EXPECT_EQ(host.keys_wanted, 0u);
}

TEST_F(DosTest, TimeOfDayComesFromTheHost) {
    host.time = {13, 5, 1, 99};
    const Regs r = call21(0x2C00);
    EXPECT_EQ(r.ch(), 13);
    EXPECT_EQ(r.cl(), 5);
    EXPECT_EQ(r.dh(), 1);
    EXPECT_EQ(r.dl(), 99);
}

struct WriteCase {
    const char* name;
    uint16_t handle;
    bool cf;
    // The number of bytes written on success, or DOS error 6, invalid handle, when cf is set.
    uint16_t ax;
    std::string out;
    std::string err;
};

class HandleWrite : public fgtest::MachineParamTest<WriteCase> {};

TEST_P(HandleWrite, ReachesTheConsoleOnlyThroughHandlesOneAndTwo) {
    const WriteCase c = GetParam();
    const char text[] = "a\0b\r\n\x82\xa0";  // bytes by count: a NUL is written too
    // Seven bytes count: a, NUL, b, CR, LF, 82h and A0h. The literal's own closing NUL is an
    // eighth and must not be written.
    Regs r = regs(0x4000, c.handle, 7);
    r.ds_dx = text;
    r.cf = !c.cf;
    int21(r);
    EXPECT_EQ(r.cf, c.cf);
    EXPECT_EQ(r.ax, c.ax);
    EXPECT_EQ(host.out, c.out);
    EXPECT_EQ(host.err, c.err);
}

INSTANTIATE_TEST_SUITE_P(
    Handles, HandleWrite,
    ::testing::Values(WriteCase{"StandardOutput", 1, false, 7, std::string("a\0b\r\n\x82\xa0", 7), ""},
                      WriteCase{"StandardError", 2, false, 7, "", std::string("a\0b\r\n\x82\xa0", 7)},
                      WriteCase{"FileHandleRefused", 5, true, 6, "", ""},
                      WriteCase{"StandardInputRefused", 0, true, 6, "", ""},
                      WriteCase{"HandleWithAHighByte", 0x0102, true, 6, "", ""}),
    fgtest::RowName());

TEST_F(DosTest, EmptyWriteSucceedsWithNothingWritten) {
    Regs r = regs(0x4000, 2, 0);
    r.ds_dx = "";
    // Set beforehand, so success has to clear it even though there is nothing to write.
    r.cf = true;
    int21(r);
    EXPECT_FALSE(r.cf);
    EXPECT_EQ(r.ax, 0);
    EXPECT_EQ(host.err, "");
}

TEST_F(DosTest, WriteFromNoBufferFailsInsteadOfReadingNothing) {
    Regs r = regs(0x4000, 2, 4);
    int21(r);
    EXPECT_TRUE(r.cf);
    // Error 9 and not 6: the handle is a good one, and it is the buffer that is refused.
    EXPECT_EQ(r.ax, 9);
    EXPECT_EQ(host.err, "");
}

TEST_F(DosTest, UnknownFunctionFailsWithInvalidFunction) {
    const Regs r = call21(0x9900, 0x1111, 0x2222, 0x3333);
    EXPECT_TRUE(r.cf);
    EXPECT_EQ(r.ax, 1);
    EXPECT_EQ(r.bx, 0x1111);
}

struct CursorCase {
    const char* name;
    uint16_t ax;
    uint16_t cx;
    uint16_t dx;
    bool moves;
};

class ConsoleCursor : public fgtest::MachineParamTest<CursorCase> {};

TEST_P(ConsoleCursor, MovesOnlyForFunction03hOfClass10h) {
    const CursorCase c = GetParam();
    Regs r = regs(c.ax, 0, c.cx, c.dx);
    intdc(r);
    std::vector<std::pair<uint8_t, uint8_t>> expected;
    // The host gets DL first and DH second, so 0705h is expected as the pair (5, 7).
    if (c.moves) expected.emplace_back(static_cast<uint8_t>(c.dx), static_cast<uint8_t>(c.dx >> 8));
    EXPECT_EQ(host.cursor_moves, expected);
}

INSTANTIATE_TEST_SUITE_P(Calls, ConsoleCursor,
                         ::testing::Values(CursorCase{"Function03h", 0x0300, 0x0010, 0x0705, true},
                                           CursorCase{"Function03hAnyAl", 0x03FF, 0xAA10, 0x184F, true},
                                           CursorCase{"OtherFunction", 0x0200, 0x0010, 0x0705, false},
                                           CursorCase{"OtherClass", 0x0300, 0x000F, 0x0705, false}),
                         fgtest::RowName());

}  // namespace

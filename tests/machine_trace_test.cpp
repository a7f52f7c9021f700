// The trace: its exact lines, and silence for what it leaves out.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "pc98/platform.h"
#include "tests/test_machine.h"

namespace {

using Lines = std::vector<std::string>;

// Compares the text the machine sends to the trace sink with exact expected lines. Interrupts give
// their registers before and after, port writes an address and a byte, register writes an offset
// and a value as wide as the access. SetUp starts the trace after the base fixture is ready, so
// each test begins with an empty list.
class TraceTest : public fgtest::MachineTest {
protected:
    void SetUp() override {
        fgtest::MachineTest::SetUp();
        start_trace();
    }
};

TEST_F(TraceTest, OneLinePerInterruptWithRegistersBeforeAndAfter) {
    Regs r = regs(0x4200, 0, 0xC000);
    int18(r);
    // Comes back as CX=0D05h (hour 13, minute 5) and DX=0163h (second 1, hundredths 99).
    host.time = {13, 5, 1, 99};
    r = regs(0x2C00);
    int21(r);
    // A service the machine does not provide: the line must show carry set and AX=0001h.
    r = regs(0x9900, 0, 0, 0);
    int21(r);
    r = regs(0x0300, 0, 0x0010, 0x0705);
    intdc(r);
    r = regs(0x0100);
    int18(r);
    EXPECT_EQ(trace, (Lines{
        "int 18 ax=4200 bx=0000 cx=c000 dx=0000 -> ax=4200 bx=0000 cx=c000 dx=0000 cf=0 zf=0",
        "int 21 ax=2c00 bx=0000 cx=0000 dx=0000 -> ax=2c00 bx=0000 cx=0d05 dx=0163 cf=0 zf=0",
        "int 21 ax=9900 bx=0000 cx=0000 dx=0000 -> ax=0001 bx=0000 cx=0000 dx=0000 cf=1 zf=0",
        "int dc ax=0300 bx=0000 cx=0010 dx=0705 -> ax=0300 bx=0000 cx=0010 dx=0705 cf=0 zf=0",
        "int 18 ax=0100 bx=0000 cx=0000 dx=0000 -> ax=0100 bx=0000 cx=0000 dx=0000 cf=0 zf=0",
    }));
}

TEST_F(TraceTest, ZeroFlagShowsInTheLine) {
    // DL=FFh asks for a key instead of printing one. The buffer is empty, so zero is set.
    Regs r = regs(0x0600, 0, 0, 0x00FF);
    int21(r);
    EXPECT_EQ(trace, (Lines{"int 21 ax=0600 bx=0000 cx=0000 dx=00ff -> ax=0600 bx=0000 cx=0000 dx=00ff cf=0 zf=1"}));
}

// The flush and the read it leads to share one line. AL receives 61h from the key word 1E61h while
// AH keeps 0Ch.
TEST_F(TraceTest, FlushAndWaitIsOneCall) {
    host.keys = {0x1E61};
    Regs r = regs(0x0C07);
    int21(r);
    EXPECT_EQ(trace, (Lines{"int 21 ax=0c07 bx=0000 cx=0000 dx=0000 -> ax=0c61 bx=0000 cx=0000 dx=0000 cf=0 zf=0"}));
}

TEST_F(TraceTest, OneLinePerPortWrite) {
    port_out(0xA2, 0x0D);
    // Half a count changes no pitch yet, but the write is traced all the same.
    port_out(0x3FDB, 0xCD);
    port_out(0x5F, 0x00);
    port_out(0xA8, 0xFF);
    EXPECT_EQ(trace, (Lines{"out 00a2 0d", "out 3fdb cd", "out 005f 00", "out 00a8 ff"}));
}

TEST_F(TraceTest, RegisterWritesAsBytesAndWords) {
    poke8(0xE000, 0x0100, 0x00);
    poke8(0xE000, 0x0102, 0x01);
    poke8(0xE000, 0x0104, 0x00);
    poke16(0xE000, 0x0118, 0x0000);
    poke16(0xE000, 0x0114, 0x00FF);
    // A byte inside the word register at 0114h is traced under its own offset, two digits wide.
    poke8(0xE000, 0x0115, 0x12);
    poke16(0xE010, 0x0018, 0xABCD);  // E0118h through another segment
    EXPECT_EQ(trace, (Lines{"reg 0100 00", "reg 0102 01", "reg 0104 00", "reg 0118 0000",
                            "reg 0114 00ff", "reg 0115 12", "reg 0118 abcd"}));
}

// The word splits into 01h for 0100h and 77h for 0101h, and 0101h has no line of its own.
TEST_F(TraceTest, AWordOverAByteRegisterTracesOnlyTheRegisterByte) {
    poke16(0xE000, 0x0100, 0x7701);
    EXPECT_EQ(trace, (Lines{"reg 0100 01"}));
}

TEST_F(TraceTest, SilentForBankWindowTextRamAndReads) {
    poke16(0xE000, 0x0004, 3);
    poke8(0xE000, 0x0004, 4);
    poke8(0xE000, 0x0005, 0);
    poke8(0xA800, 0x0000, 1);
    // The last word of the 32 KiB bank window.
    poke16(0xA800, 0x7FFE, 0x0101);
    poke16(0xA000, 0x0000, 0x0041);
    poke8(0xA200, 0x0000, 0xE1);
    poke8(0x0000, 0x0501, 0x08);
    poke8(0xE000, 0x0101, 0x08);
    (void)peek8(0xE000, 0x0100);
    (void)peek16(0xE000, 0x0114);
    (void)peek16(0xA800, 0x0000);
    (void)port_in(0xA8);
    EXPECT_EQ(trace, Lines{});
}

TEST_F(TraceTest, NothingAfterTheSinkIsRemoved) {
    stop_trace();
    EXPECT_FALSE(m.tracing());
    Regs r = regs(0x0C00);
    int18(r);
    port_out(0xA2, 0x0D);
    poke8(0xE000, 0x0100, 0);
    EXPECT_EQ(trace, Lines{});
}

TEST_F(TraceTest, AnInterruptWhoseHookThrowsLeavesTheMachineUsable) {
    struct Ended {};
    struct ThrowingHost : fgtest::RecordingHost {
        void key_wanted() override { throw Ended{}; }
    } thrower;
    // The thrower is local to this test, so the fixture's host must be attached again before it
    // goes out of scope.
    m.attach(&thrower);
    Regs r = regs(0x0000);
    EXPECT_THROW(int18(r), Ended);
    m.attach(&host);
    r = regs(0x0000);
    int18(r);
    EXPECT_EQ(r.ax, fgtest::kReturnKey);
    // The interrupted call left no line, and the one after it is traced as usual.
    ASSERT_EQ(trace.size(), 1u);
    EXPECT_EQ(trace[0], "int 18 ax=0000 bx=0000 cx=0000 dx=0000 -> ax=1c0d bx=0000 cx=0000 dx=0000 cf=0 zf=0");
}

}  // namespace

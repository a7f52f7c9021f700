// I/O ports: the palette, the graphics display controller's command port,
// counter #1 of the 8253 and the wait port.
#include <cstdint>
#include <initializer_list>

#include "pc98/platform.h"
#include "tests/row_name.h"
#include "tests/test_machine.h"

namespace {

// Drives the emulated machine by writing I/O ports and then reads the result from m.display and
// m.timer. Palette writes go to the entry last selected through A8h, and counter #1 pairs its
// bytes, so the order of writes within a test matters.
class PortsTest : public fgtest::MachineTest {};

TEST_F(PortsTest, PaletteComponentsGoToTheSelectedEntryWhateverTheOrder) {
    port_out(0xA8, 7);
    port_out(0xAE, 0x30);  // blue
    port_out(0xAC, 0x20);  // red
    port_out(0xAA, 0x10);  // green
    EXPECT_EQ(m.display.palette[7].green, 0x10);
    EXPECT_EQ(m.display.palette[7].red, 0x20);
    EXPECT_EQ(m.display.palette[7].blue, 0x30);
    EXPECT_EQ(m.display.palette_index, 7) << "the index does not advance";
    EXPECT_EQ(m.display.palette[8].green, 0);
}

TEST_F(PortsTest, PaletteIndexStaysForRepeatedWritesAndReachesEntry255) {
    port_out(0xA8, 255);
    port_out(0xAA, 1);
    // Replaces the 1 in entry 255. Had the index moved on, the 2 would have landed elsewhere, for
    // instance in entry 0.
    port_out(0xAA, 2);
    EXPECT_EQ(m.display.palette[255].green, 2);
    EXPECT_EQ(m.display.palette[0].green, 0);
    port_out(0xA8, 0);
    port_out(0xAC, 9);
    EXPECT_EQ(m.display.palette[0].red, 9);
    EXPECT_EQ(m.display.palette[255].red, 0);
}

struct GdcCase {
    const char* name;
    bool before;
    uint8_t command;
    bool after;
};

class GdcCommand : public fgtest::MachineParamTest<GdcCase> {};

TEST_P(GdcCommand, StartsOrStopsTheGraphicsDisplay) {
    const GdcCase c = GetParam();
    m.display.graphics_on = c.before;
    port_out(0xA2, c.command);
    EXPECT_EQ(m.display.graphics_on, c.after);
}

INSTANTIATE_TEST_SUITE_P(Commands, GdcCommand,
                         ::testing::Values(GdcCase{"StartWhenOff", false, 0x0D, true},
                                           GdcCase{"StartWhenOn", true, 0x0D, true},
                                           GdcCase{"StopWhenOn", true, 0x0C, false},
                                           GdcCase{"StopWhenOff", false, 0x0C, false},
                                           GdcCase{"OtherCommandLeavesOff", false, 0x47, false},
                                           GdcCase{"OtherCommandLeavesOn", true, 0x47, true}),
                         fgtest::RowName());

TEST_F(PortsTest, CounterOneTakesItsCountLowByteThenHighByte) {
    port_out(0x3FDB, 0xCD);
    EXPECT_EQ(m.timer.counter1, 0) << "half a count loads nothing";
    // Completes the count: 04h * 256 + CDh = 1024 + 205 = 1229. The next pair gives 13h * 256 +
    // 34h = 4916.
    port_out(0x3FDB, 0x04);
    EXPECT_EQ(m.timer.counter1, 1229);
    port_out(0x3FDB, 0x34);
    port_out(0x3FDB, 0x13);
    EXPECT_EQ(m.timer.counter1, 4916) << "a second count stays in step";
}

TEST_F(PortsTest, EachWaitPortWriteIsSixHundredNanoseconds) {
    // The value written varies with i and must not affect the delay.
    for (int i = 0; i < 32032; ++i) port_out(0x5F, static_cast<uint8_t>(i));
    EXPECT_EQ(m.timer.virtual_ns, 32032u * 600u);
    port_out(0x5E, 0);
    port_out(0x015F, 0);
    EXPECT_EQ(m.timer.virtual_ns, 32032u * 600u) << "only port 5Fh waits";
}

TEST_F(PortsTest, ReadingAPortThatIsNotModelledGivesFF) {
    for (uint16_t port : std::initializer_list<uint16_t>{0x0000, 0x00A8, 0x00AA, 0x3FDB, 0x005F, 0xFFFF}) {
        EXPECT_EQ(port_in(port), 0xFF) << port;
    }
}

}  // namespace

// The state palette: both routines in order, and what each entry ends as.
#include <gtest/gtest.h>

#include "tests/sim_fixture.h"

namespace {

// Runs the two palette routines on the powered-on machine and reads the display's stored entries
// back directly, so no drawing is involved. Order matters: set_palette_ramps leaves entry 1 blue
// and entry 128 red, and set_state_colours then replaces both.
class Palette : public fgtest::SimTest {
protected:
    machine::PaletteEntry entry(int index) const {
        return m.display.palette[static_cast<std::size_t>(index)];
    }
    void expect_rgb(int index, int red, int green, int blue) const {
        const machine::PaletteEntry e = entry(index);
        EXPECT_EQ(e.red, red) << "entry " << index;
        EXPECT_EQ(e.green, green) << "entry " << index;
        EXPECT_EQ(e.blue, blue) << "entry " << index;
    }
};

// Every kind of entry at its ends and at the points where the fraction of
// (128 - n) x 3 / 2 is dropped (127, 125, 85, 3).
TEST_F(Palette, EntriesAfterBothRoutines) {
    set_palette_ramps();
    set_state_colours();
    struct Case {
        int index, red, green, blue;
    };
    const Case cases[] = {
        {0, 0, 0, 0},     {1, 0, 240, 0},       {2, 255, 189, 0},     {3, 255, 187, 0},   {4, 255, 186, 0},
        {64, 255, 96, 0}, {85, 255, 64, 0},     {100, 255, 42, 0},    {125, 255, 4, 0},   {126, 255, 3, 0},
        {127, 255, 1, 0}, {128, 102, 136, 255}, {129, 255, 127, 0},   {130, 255, 126, 0}, {200, 255, 56, 0},
        {253, 255, 3, 0}, {254, 255, 2, 0},     {255, 255, 255, 255},
    };
    for (const Case& c : cases) expect_rgb(c.index, c.red, c.green, c.blue);
}

TEST_F(Palette, BetweenTheRoutinesEntry1IsBlueAnd128Red) {
    set_palette_ramps();
    expect_rgb(1, 0, 0, 255);
    expect_rgb(128, 255, 0, 0);
    expect_rgb(0, 0, 0, 0);
    expect_rgb(255, 255, 255, 255);
}

}  // namespace

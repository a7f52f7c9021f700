// The pace of a run in the window: the speed ladder of the hotkeys, the
// beat of the senses, the title, and (loosely) the wall time of a paced run.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "host/options.h"
#include "host/window.h"
#include "host/window_pacing.h"
#include "machine/machine.h"

namespace {

constexpr uint64_t kMs = 1000000;

// 30 senses a second, as the README says: a beat of 1/30 s.
TEST(WindowPacing, DefaultIsThirtySensesASecond) {
    host::Pacing p(std::nullopt);
    EXPECT_EQ(p.speed(), 30u);
    EXPECT_EQ(p.next_sense_at(100 * kMs), 100 * kMs);
    EXPECT_EQ(p.next_sense_at(101 * kMs), 133333333u);
}

TEST(WindowPacing, HotkeysStepThroughTheLadder) {
    struct Case {
        uint32_t start;
        uint32_t slower;
        uint32_t faster;
    };
    const Case cases[] = {
        {30, 20, 50}, {25, 20, 30}, {1, 1, 2}, {10000, 5000, 0}, {20000, 10000, 0},
    };
    for (const Case& c : cases) {
        host::Pacing s(c.start);
        s.slower();
        EXPECT_EQ(s.speed(), c.slower) << c.start;
        host::Pacing f(c.start);
        f.faster();
        EXPECT_EQ(f.speed(), c.faster) << c.start;
    }
}

TEST(WindowPacing, UnthrottledGoesBackToTheLastPacedSpeed) {
    host::Pacing p(50);
    p.toggle_unthrottled();
    EXPECT_EQ(p.speed(), 0u);
    p.faster();  // already as fast as it goes
    EXPECT_EQ(p.speed(), 0u);
    p.toggle_unthrottled();
    EXPECT_EQ(p.speed(), 50u);
    p.toggle_unthrottled();
    p.slower();  // from full speed: back to the paced speed
    EXPECT_EQ(p.speed(), 50u);

    host::Pacing zero(0u);  // --speed 0: F10 goes to the default
    zero.toggle_unthrottled();
    EXPECT_EQ(zero.speed(), host::kDefaultSpeed);
}

TEST(WindowPacing, SensesKeepABeatAndNeverBurstAfterAStall) {
    host::Pacing p(50);  // a beat of 20 ms
    EXPECT_EQ(p.next_sense_at(100 * kMs), 100 * kMs);  // the first answers at once
    EXPECT_EQ(p.next_sense_at(101 * kMs), 120 * kMs);
    // Answered a little late: the beat holds, no drift.
    EXPECT_EQ(p.next_sense_at(121 * kMs), 140 * kMs);
    // Late by less than a beat: at once, still on the beat.
    EXPECT_EQ(p.next_sense_at(165 * kMs), 165 * kMs);
    EXPECT_EQ(p.next_sense_at(166 * kMs), 180 * kMs);
    // A stall of a second: answered at once, and the beat starts from there.
    EXPECT_EQ(p.next_sense_at(1200 * kMs), 1200 * kMs);
    EXPECT_EQ(p.next_sense_at(1201 * kMs), 1220 * kMs);
    // After a wait for a key the next sense starts a new beat.
    p.restart();
    EXPECT_EQ(p.next_sense_at(1205 * kMs), 1205 * kMs);

    host::Pacing fast(0u);
    EXPECT_EQ(fast.next_sense_at(7 * kMs), 7 * kMs);
}

TEST(WindowPacing, TitleNamesTheProgramAndTheSpeed) {
    host::Pacing p(30);
    std::string t = p.title("straight_sim");
    EXPECT_EQ(t.rfind("straight_sim", 0), 0u) << t;
    EXPECT_NE(t.find("30 steps/s"), std::string::npos) << t;
    EXPECT_NE(t.find("F11"), std::string::npos) << t;
    EXPECT_NE(t.find("F12"), std::string::npos) << t;
    p.toggle_unthrottled();
    EXPECT_NE(p.title("x").find("full speed"), std::string::npos);
    p.toggle_pause();
    EXPECT_NE(p.title("x").find("paused"), std::string::npos);
}

// The one wall-time check: 100 senses at --speed 50 are 99 beats of 20 ms,
// about two seconds. Loose on purpose; a loaded machine only makes it slower.
TEST(WindowPacingWallTime, HundredSensesAtFiftyTakeAboutTwoSeconds) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    machine::Machine m;
    m.power_on();
    host::Options options;
    options.speed = 50;
    auto window = host::open_window(options, "pacing_test", false);
    ASSERT_NE(window, nullptr);
    window->start(m);
    auto begin = std::chrono::steady_clock::now();
    for (uint32_t n = 1; n <= 100; ++n) window->on_sense(m, n);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    EXPECT_GT(seconds, 1.0);
    EXPECT_LT(seconds, 6.0);
}

}  // namespace

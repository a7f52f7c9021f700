// The beeper as sound: the square wave of counter #1's divisor, and the
// samples that reach a sound device (SDL's disk driver, which writes them
// to a file), measured by their zero crossings.
#include <gtest/gtest.h>

#include <SDL.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/window_audio.h"
#include "machine/timer.h"

namespace {

constexpr uint64_t kEndToneNs = 32032 * machine::kWaitPortNs;  // beep(1229, 1000)
constexpr uint64_t kClickNs = 192 * machine::kWaitPortNs;      // beep(4916, 5)
constexpr double kEndToneHz = 2457600.0 / 1229;
constexpr double kClickHz = 2457600.0 / 4916;

// The pitch of a stretch of square wave: half-periods between its first
// and last sign change.
double pitch(const std::vector<int16_t>& s, int rate) {
    std::vector<std::size_t> changes;
    for (std::size_t i = 1; i < s.size(); ++i) {
        if ((s[i - 1] < 0) != (s[i] < 0)) changes.push_back(i);
    }
    if (changes.size() < 2) return 0;
    double seconds = static_cast<double>(changes.back() - changes.front()) / rate;
    return static_cast<double>(changes.size() - 1) / 2.0 / seconds;
}

// The stretches of sound between silence.
std::vector<std::vector<int16_t>> sounds(const std::vector<int16_t>& s) {
    std::vector<std::vector<int16_t>> out;
    bool in = false;
    for (int16_t v : s) {
        if (v == 0) {
            in = false;
            continue;
        }
        if (!in) out.emplace_back();
        in = true;
        out.back().push_back(v);
    }
    return out;
}

std::vector<int16_t> read_samples(const std::string& file) {
    std::vector<int16_t> s;
    FILE* f = std::fopen(file.c_str(), "rb");
    if (f == nullptr) return s;
    int16_t v;
    while (std::fread(&v, sizeof v, 1, f) == 1) s.push_back(v);
    std::fclose(f);
    return s;
}

TEST(BeeperWave, PitchIsTheTimerClockOverTheDivisor) {
    // The length in samples at 48 kHz, to the nearest: 19.2192 ms is 922.52
    // samples, 100.01 ms 4800.48.
    struct Case {
        uint16_t divisor;
        uint64_t length_ns;
        std::size_t samples;
        double hz;
    };
    const Case cases[] = {
        {1229, kEndToneNs, 923, kEndToneHz},
        {4916, 200000000, 9600, kClickHz},
        {0, 1000000000, 48000, 2457600.0 / 65536},  // 0 counts 65,536
        {2458, 100010000, 4800, 2457600.0 / 2458},
    };
    std::vector<int16_t> s;
    for (const Case& c : cases) {
        host::square_wave(c.divisor, c.length_ns, host::kBeeperSampleRate, s);
        EXPECT_EQ(s.size(), c.samples) << c.divisor;
        EXPECT_NEAR(pitch(s, host::kBeeperSampleRate), c.hz, c.hz * 0.01) << c.divisor;
    }
}

TEST(BeeperWave, ClickIsOnePulseNotSilence) {
    std::vector<int16_t> s;
    host::square_wave(4916, kClickNs, host::kBeeperSampleRate, s);
    ASSERT_EQ(s.size(), 6u);  // 115.2 us at 48 kHz
    for (int16_t v : s) EXPECT_EQ(v, host::kBeeperLevel);
}

TEST(BeeperWave, EndToneLastsItsVirtualLength) {
    std::vector<int16_t> s;
    host::square_wave(1229, kEndToneNs, host::kBeeperSampleRate, s);
    double ms = 1000.0 * static_cast<double>(s.size()) / host::kBeeperSampleRate;
    EXPECT_NEAR(ms, 19.2, 0.05);
}

// Tones through a real SDL audio device: the disk driver writes what it
// plays (in real time, silence between) to a file.
TEST(BeeperDevice, DiskDriverGetsTheEndToneTheClickAndTheClicksPitch) {
    std::string file = std::string(FEVERGRID_BINARY_DIR) + "/window_audio_test.raw";
    std::remove(file.c_str());
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    {
        host::Beeper beeper;
        ASSERT_TRUE(beeper.open()) << SDL_GetError();
        uint64_t t = 5000000000;  // virtual time goes on between tones
        beeper.changed(true, 1229, t);
        beeper.changed(false, 1229, t + kEndToneNs);
        t += 1000000000;
        beeper.changed(true, 4916, t);  // the click's divisor, held long enough to have a pitch
        beeper.changed(false, 4916, t + 200000000);
        t += 1000000000;
        beeper.changed(true, 4916, t);
        beeper.changed(false, 4916, t + kClickNs);
        beeper.changed(false, 4916, t + 2 * kClickNs);  // off again: nothing
        beeper.drain(3000);
    }
    auto parts = sounds(read_samples(file));
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_NEAR(pitch(parts[0], host::kBeeperSampleRate), kEndToneHz, kEndToneHz * 0.01);
    EXPECT_NEAR(static_cast<double>(parts[0].size()), 0.0192 * host::kBeeperSampleRate, 2);
    EXPECT_NEAR(pitch(parts[1], host::kBeeperSampleRate), kClickHz, kClickHz * 0.01);
    EXPECT_EQ(parts[2].size(), 6u);
}

// A whole run of straight_sim in a window (SDL's dummy video driver, the
// disk audio driver): clicks while infections spread, then the end tone.
TEST(BeeperDevice, WholeRunSoundsClicksThenTheEndTone) {
#ifndef STRAIGHT_SIM_EXE
    GTEST_SKIP() << "straight_sim is not built";
#else
    std::string dir = std::string(FEVERGRID_BINARY_DIR) + "/window_audio_run";
    std::string sound = dir + "/beeper.raw";
    std::string keys = dir + "/keys.txt";
    std::string setup = "mkdir -p '" + dir + "' && rm -f '" + sound + "' && echo 'SPACE @300:ESC RETURN' > '" + keys + "'";
    ASSERT_EQ(std::system(setup.c_str()), 0);
    std::string command = "printf '2000\\n1\\n0\\n1\\n' | SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" +
                          sound + "' '" STRAIGHT_SIM_EXE "' --clock 10:20:30 --speed 0 --keys '" + keys + "' 2>'" +
                          dir + "/stderr.txt'";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 255);  // RETURN as the final key

    auto parts = sounds(read_samples(sound));
    ASSERT_GE(parts.size(), 2u) << "no clicks before the end tone";
    const std::vector<int16_t>& end = parts.back();
    EXPECT_NEAR(pitch(end, host::kBeeperSampleRate), kEndToneHz, kEndToneHz * 0.01);
    EXPECT_NEAR(static_cast<double>(end.size()), 0.0192 * host::kBeeperSampleRate, 2);
    // Each click a pulse of 6 samples; when an outbreak outruns the speaker
    // the backlog is dropped, which may cut the click being played.
    std::size_t whole = 0;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        EXPECT_LE(parts[i].size(), 6u) << "click " << i;
        EXPECT_GT(parts[i].front(), 0) << "click " << i;
        if (parts[i].size() == 6) ++whole;
    }
    EXPECT_GT(whole * 2, parts.size());
#endif
}

TEST(BeeperDevice, NoDeviceIsSilence) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    host::Beeper beeper;
    EXPECT_FALSE(beeper.open());
    beeper.changed(true, 1229, 0);
    beeper.changed(false, 1229, kEndToneNs);
    beeper.drain(100);
    EXPECT_FALSE(beeper.playing_device());
}

}  // namespace

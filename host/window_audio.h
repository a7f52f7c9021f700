// The PC-98's beeper through the host's sound device. Counter #1 of the
// 8253 makes a square wave of 2,457,600 / divisor Hz while the beeper is on;
// the machine reports on and off in virtual time, and each tone is played
// for its virtual length once it has ended.
#pragma once

#include <cstdint>
#include <vector>

namespace host {

inline constexpr int kBeeperSampleRate = 48000;
inline constexpr int16_t kBeeperLevel = 6000;   // of 32767: a beeper is not loud

// The samples of a tone of the given length at the sample rate; the wave
// starts at the beginning of a high half-period, so even a tone shorter than
// one half-period (the click) is a pulse. Divisor 0 is the 8253's 65,536.
void square_wave(uint16_t divisor, uint64_t length_ns, int sample_rate, std::vector<int16_t>& out);

class Beeper {
public:
    Beeper() = default;
    ~Beeper();
    Beeper(const Beeper&) = delete;
    Beeper& operator=(const Beeper&) = delete;

    // Opens the default sound device; false when there is none, after which
    // every tone is silence.
    bool open();
    void close();
    bool playing_device() const { return device_ != 0; }

    void changed(bool on, uint16_t divisor, uint64_t virtual_ns);
    // A tone still sounding when the program ends stops here.
    void stop(uint64_t virtual_ns) { changed(false, divisor_, virtual_ns); }
    // Waits (at most max_ms) until what is queued has been played.
    void drain(uint32_t max_ms);

private:
    uint32_t device_ = 0;
    bool on_ = false;
    uint16_t divisor_ = 0;
    uint64_t since_ns_ = 0;
    std::vector<int16_t> samples_;
};

}  // namespace host

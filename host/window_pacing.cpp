/*
 * Holds a speed in steps per second, 0 meaning unthrottled, and turns it into due times for
 * key-buffer senses. The speed keys also record the last paced speed, so leaving full speed can
 * return to it. Each sense reads the speed afresh, so a new speed sets the very next beat.
 */
#include "host/window_pacing.h"

#include <algorithm>
#include <array>

namespace host {

namespace {

// The speeds F11 and F12 step through.
constexpr std::array<uint32_t, 19> kLadder = {1,   2,   3,   5,   10,  15,   20,   30,   50,  75,
                                              100, 150, 200, 300, 500, 1000, 2000, 5000, 10000};

constexpr uint64_t kNsPerSecond = 1000000000;

}  // namespace

Pacing::Pacing(std::optional<uint32_t> speed)
    : speed_(speed.value_or(kDefaultSpeed)), paced_speed_(speed_ != 0 ? speed_ : kDefaultSpeed) {}

void Pacing::slower() {
    if (speed_ == 0) {
        speed_ = paced_speed_;
        return;
    }
    // A speed between rungs drops to the rung below: 40 finds 50 and steps back to 30. At 1 there
    // is no lower rung, so it stays.
    auto it = std::lower_bound(kLadder.begin(), kLadder.end(), speed_);
    if (it != kLadder.begin()) speed_ = *(it - 1);
    paced_speed_ = speed_;
}

void Pacing::faster() {
    if (speed_ == 0) return;
    auto it = std::upper_bound(kLadder.begin(), kLadder.end(), speed_);
    if (it == kLadder.end()) {
        speed_ = 0;  // past the top: as fast as it goes
        return;
    }
    speed_ = *it;
    paced_speed_ = speed_;
}

void Pacing::toggle_unthrottled() {
    if (speed_ == 0) {
        speed_ = paced_speed_;
    } else {
        paced_speed_ = speed_;
        speed_ = 0;
    }
}

void Pacing::toggle_pause() {
    paused_ = !paused_;
    restart();
}

uint64_t Pacing::next_sense_at(uint64_t now_ns) {
    if (speed_ == 0) {
        scheduled_ = false;
        return now_ns;
    }
    uint64_t beat = kNsPerSecond / speed_;
    uint64_t due = last_due_ns_ + beat;
    // At speed 50 the beat is 20 ms. After a due time of 100 ms, a sense at 130 keeps 120 as its
    // base, while one at 141 restarts the beat there.
    if (!scheduled_ || now_ns > due + beat) due = now_ns;
    scheduled_ = true;
    last_due_ns_ = due;
    return std::max(due, now_ns);
}

std::string Pacing::title(std::string_view program_name) const {
    std::string t(program_name);
    if (paused_) return t + " - paused (Pause: go on)";
    if (speed_ == 0) return t + " - full speed (F10: " + std::to_string(paced_speed_) + " steps/s, F11: slower)";
    return t + " - " + std::to_string(speed_) + " steps/s (F11: slower, F12: faster, F10: full speed, Pause)";
}

}  // namespace host

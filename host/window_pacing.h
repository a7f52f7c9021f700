// How fast the window lets a program sense its key buffer: N senses a
// second (a simulation step each), or as fast as the machine goes, or
// paused, changed at run time by host-only keys that the PC-98 lacks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace host {

// About what one can follow by eye: 2,000 dots moving a cell a step.
inline constexpr uint32_t kDefaultSpeed = 30;

class Pacing {
public:
    // speed: --speed, 0 for unthrottled; unset for the default.
    explicit Pacing(std::optional<uint32_t> speed);

    uint32_t speed() const { return speed_; }   // 0: unthrottled
    bool paused() const { return paused_; }

    // The hotkeys: F11 slower, F12 faster, F10 unthrottled and back, Pause.
    void slower();
    void faster();
    void toggle_unthrottled();
    void toggle_pause();

    // The moment (steady-clock nanoseconds) at which the sense asked for at
    // now_ns may answer; called once per sense. Senses keep to a fixed
    // beat; one that comes more than a beat late answers at once and the
    // beat starts again from it, so a stall is never made up in a burst.
    uint64_t next_sense_at(uint64_t now_ns);
    // After a wait for a key or a pause: the next sense starts a new beat.
    void restart() { scheduled_ = false; }

    std::string title(std::string_view program_name) const;

private:
    uint32_t speed_;
    uint32_t paced_speed_;   // what F10 goes back to
    bool paused_ = false;
    bool scheduled_ = false;
    uint64_t last_due_ns_ = 0;
};

}  // namespace host

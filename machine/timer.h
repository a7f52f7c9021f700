// Counter #1 of the 8253 interval timer, which drives the beeper, the beeper
// switch of the CRT BIOS, and the wait port 5Fh that measures virtual time.
#pragma once

#include <cstdint>

namespace machine {

constexpr uint32_t kTimerClockHz = 2457600;   // 5/10 MHz machine line
constexpr uint64_t kWaitPortNs = 600;         // each write to port 5Fh

struct Timer {
    uint16_t counter1 = 0;         // the divisor last loaded
    bool expect_high_byte = false; // 3FDBh takes the count low byte first
    uint8_t low_byte = 0;
    bool beeper_on = false;
    uint16_t hires_pitch = 0;      // DX of INT 18h 23h
    uint64_t virtual_ns = 0;       // advanced by the wait port
};

}  // namespace machine

// The beeper: counter #1 of the 8253 sets the pitch, the CRT BIOS switches
// the beeper, and writes to the wait port 5Fh time the tone whatever the
// processor's speed.
#include "pc98/pc98.h"
#include "pc98/platform.h"

namespace {

constexpr uint16_t TIMER_COUNTER1_PORT = 0x3FDB;
constexpr uint16_t WAIT_PORT = 0x5F;
constexpr uint16_t BIOS_DISPLAY_FLAGS = 0x0501;
constexpr uint8_t HIRES_FLAG = 0x08;
constexpr uint32_t HIRES_PITCH_DIVIDEND = 7990;

void wait_port_writes(uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        port_out(WAIT_PORT, 0x00);
    }
}

void crt_bios(uint16_t ax, uint16_t dx) {
    Regs r;
    r.ax = ax;
    r.dx = dx;
    int18(r);
}

}  // namespace

uint16_t is_hires_mode() {
    return peek8(BIOS_WORK_SEGMENT, BIOS_DISPLAY_FLAGS) & HIRES_FLAG;
}

void beep(uint16_t divisor, uint16_t duration) {
    // A 16-bit pass count; 0 stands for 65,536 passes.
    const auto passes16 = static_cast<uint16_t>((duration + 1u) * 8u);
    const uint32_t passes = passes16 == 0 ? 0x10000u : passes16;

    if (is_hires_mode() == 0) {
        // Counter #1 stays in the BIOS's mode: a 16-bit count, low byte first.
        port_out(TIMER_COUNTER1_PORT, static_cast<uint8_t>(divisor));
        wait_port_writes(8);
        port_out(TIMER_COUNTER1_PORT, static_cast<uint8_t>(divisor >> 8));
    } else {
        // A divisor of 0 is the 8253's count of 65,536 here too, so the
        // quotient is 0 rather than a division by zero.
        const uint32_t count = divisor == 0 ? 0x10000u : divisor;
        const auto pitch = static_cast<uint16_t>(HIRES_PITCH_DIVIDEND / count);
        crt_bios(static_cast<uint16_t>(0x2300u | (pitch & 0x00FFu)), pitch);
    }
    crt_bios(0x1700, 0x0000);  // beeper on
    wait_port_writes(passes * 4u);
    crt_bios(0x1800, 0x0000);  // beeper off
}

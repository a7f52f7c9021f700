// The time-of-day seed from MS-DOS, and one flag of the BIOS work area.
#include "pc98/pc98.h"
#include "pc98/platform.h"

uint16_t get_time_seed() {
    Regs r;
    r.ax = 0x2C00;
    int21(r);
    // Seconds (DH) high, minutes (CL) low: one seed per minute and second.
    return static_cast<uint16_t>((r.dx & 0xFF00u) | r.cl());
}

uint16_t read_bios_flag_054d() {
    return (peek8(BIOS_WORK_SEGMENT, 0x054D) >> 7) & 0x01u;
}

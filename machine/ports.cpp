// I/O ports: the graphics display controller's command port, the
// 256-colour palette, counter #1 of the 8253 timer, and the wait port.
#include <cstdio>

#include "machine/machine.h"

namespace machine {

void Machine::port_out(uint16_t port, uint8_t value) {
    if (tracing()) [[unlikely]] {
        char line[16];
        const int n = std::snprintf(line, sizeof line, "out %04x %02x", static_cast<unsigned>(port),
                                    static_cast<unsigned>(value));
        trace_line(std::string_view(line, static_cast<std::size_t>(n)));
    }
    PaletteEntry& entry = display.palette[display.palette_index];
    switch (port) {
        case 0x00A2:  // GDC command: 0Dh display start, 0Ch display stop
            if (value == 0x0D) display.graphics_on = true;
            if (value == 0x0C) display.graphics_on = false;
            break;
        case 0x00A8: display.palette_index = value; break;
        // The index stays where it is after each component.
        case 0x00AA: entry.green = value; break;
        case 0x00AC: entry.red = value; break;
        case 0x00AE: entry.blue = value; break;
        case 0x3FDB:  // counter #1 of the 8253: low byte, then high byte
            if (!timer.expect_high_byte) {
                timer.low_byte = value;
                timer.expect_high_byte = true;
            } else {
                timer.counter1 = static_cast<uint16_t>(static_cast<unsigned>(timer.low_byte) | (static_cast<unsigned>(value) << 8));
                timer.expect_high_byte = false;
            }
            break;
        case 0x005F: timer.virtual_ns += kWaitPortNs; break;
        default: break;
    }
}

uint8_t Machine::port_in(uint16_t /*port*/) {
    return 0xFF;  // nothing the programs read is modelled: an open bus
}

}  // namespace machine

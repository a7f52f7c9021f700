// The services of pc98/platform.h, each handed straight to the one machine.
#include "machine/machine.h"
#include "pc98/platform.h"

using machine::linear;
using machine::the_machine;

// Registers go by reference, so results and the carry flag come back in the caller's Regs; memory
// calls turn segment:offset into one linear address first.
void int18(Regs& r) { the_machine().int18(r); }
void int21(Regs& r) { the_machine().int21(r); }
void intdc(Regs& r) { the_machine().intdc(r); }

// Write order matters: port 3FDBh takes the low byte, then the high byte.
void port_out(uint16_t port, uint8_t value) { the_machine().port_out(port, value); }
uint8_t port_in(uint16_t port) { return the_machine().port_in(port); }

// A800h:7FFFh becomes linear AFFFFh.
uint8_t peek8(uint16_t segment, uint16_t offset) {
    return the_machine().read8(linear(segment, offset));
}
uint16_t peek16(uint16_t segment, uint16_t offset) {
    return the_machine().read16(linear(segment, offset));
}
void poke8(uint16_t segment, uint16_t offset, uint8_t value) {
    the_machine().write8(linear(segment, offset), value);
}
// Only the first byte's address is formed here, so put_field_dot splits a pair that straddles two
// banks.
void poke16(uint16_t segment, uint16_t offset, uint16_t value) {
    the_machine().write16(linear(segment, offset), value);
}

// The memory map: the graphics window onto the banked 256-colour memory,
// the 256-colour controller's registers at E0000h, ordinary RAM elsewhere.
#include <cstdio>

#include "machine/machine.h"

namespace machine {

namespace {

constexpr uint32_t kAddressMask = kAddressSpace - 1;

// The word register that byte `offset` (from E0000h) is half of, or null.
template <class Pegc>
auto word_register(Pegc& p, uint32_t offset) -> decltype(&p.bank) {
    switch (offset & ~1u) {
        case 0x0004: return &p.bank;
        case 0x0114: return &p.pixel_mask;
        case 0x0118: return &p.raster_op;
        default: return nullptr;
    }
}

template <class Pegc>
auto byte_register(Pegc& p, uint32_t offset) -> decltype(&p.pixel_mode) {
    switch (offset) {
        case 0x0100: return &p.pixel_mode;
        case 0x0102: return &p.linear_access;
        case 0x0104: return &p.plane_access;
        default: return nullptr;
    }
}

}  // namespace

uint8_t Machine::read8(uint32_t address) const {
    address &= kAddressMask;
    // Below the window the unsigned subtraction wraps to a huge value, so the single comparison
    // checks both ends.
    const uint32_t in_window = address - kGraphicsWindow;
    if (in_window < kGraphicsBankSize) return memory.gvram[window_base(memory.pegc) + in_window];
    const uint32_t reg = address - kPegcRegisters;
    if (reg < kPegcSpan) [[unlikely]] {
        if (const uint16_t* w = word_register(memory.pegc, reg)) {
            return static_cast<uint8_t>((reg & 1u) != 0 ? *w >> 8 : *w);
        }
        if (const uint8_t* b = byte_register(memory.pegc, reg)) return *b;
    }
    // Offsets in the controller's span that hold no register end up here too, and read back what
    // write8 stored in RAM.
    return memory.ram[address];
}

void Machine::write8(uint32_t address, uint8_t value) {
    address &= kAddressMask;
    const uint32_t in_window = address - kGraphicsWindow;
    if (in_window < kGraphicsBankSize) {
        memory.gvram[window_base(memory.pegc) + in_window] = value;
        return;
    }
    const uint32_t reg = address - kPegcRegisters;
    // Writing 12h to E0115h when the register holds 0034h leaves 1234h: the other half must
    // survive.
    if (reg < kPegcSpan) [[unlikely]] {
        // A byte write reaches one half of a word register.
        if (uint16_t* w = word_register(memory.pegc, reg)) {
            *w = (reg & 1u) != 0 ? static_cast<uint16_t>((*w & 0x00FFu) | (static_cast<unsigned>(value) << 8))
                                 : static_cast<uint16_t>((*w & 0xFF00u) | value);
            if (w != &memory.pegc.bank && tracing()) trace_register(reg, value, 2);
            return;
        }
        if (uint8_t* b = byte_register(memory.pegc, reg)) {
            *b = value;
            if (tracing()) trace_register(reg, value, 2);
            return;
        }
    }
    memory.ram[address] = value;
}

uint16_t Machine::read16(uint32_t address) const {
    const uint8_t low = read8(address);
    // The second byte is masked and mapped afresh: a word at AFFFFh takes its high byte from RAM
    // at B0000h, and one at FFFFFh wraps to address 0.
    const uint8_t high = read8((address + 1) & kAddressMask);
    return static_cast<uint16_t>(static_cast<unsigned>(low) | (static_cast<unsigned>(high) << 8));
}

// Expects an address already masked to 1 MB, as write16 passes it; the register test here does not
// mask again.
void Machine::write16_mapped(uint32_t address, uint16_t value) {
    const uint32_t reg = address - kPegcRegisters;
    if (reg < kPegcSpan && (reg & 1u) == 0) [[unlikely]] {
        // The controller takes an aligned word as one register write.
        if (uint16_t* w = word_register(memory.pegc, reg)) {
            *w = value;
            if (w != &memory.pegc.bank && tracing()) trace_register(reg, value, 4);
            return;
        }
    }
    // What remains goes bytewise, low byte first. An odd address such as E0005h changes the bank's
    // high half, then RAM at E0006h.
    write8(address, static_cast<uint8_t>(value));
    write8((address + 1) & kAddressMask, static_cast<uint8_t>(value >> 8));
}

// Callers check tracing() first, because calling an empty sink would throw. The digits argument
// shows the width of the write: 5 prints as 05 for a byte and 0005 for a word.
void Machine::trace_register(uint32_t offset, uint16_t value, int digits) {
    char line[32];
    const int n = std::snprintf(line, sizeof line, "reg %04x %0*x", static_cast<unsigned>(offset),
                                digits, static_cast<unsigned>(value));
    trace_line(std::string_view(line, static_cast<std::size_t>(n)));
}

}  // namespace machine

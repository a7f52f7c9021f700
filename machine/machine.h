// The virtual PC-9821 under MS-DOS that the programs run on. It answers the
// calls of pc98/platform.h; whoever runs a program (the host) powers it on,
// reads its display state, feeds its keyboard and hears its beeper.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string_view>

#include "machine/display.h"
#include "machine/keyboard.h"
#include "machine/memory.h"
#include "machine/timer.h"
#include "pc98/platform.h"

namespace machine {

// Time of day as INT 21h 2Ch gives it.
struct TimeOfDay {
    uint8_t hour = 0;
    uint8_t minute = 0;
    uint8_t second = 0;
    uint8_t hundredths = 0;
};

// What the machine asks of the host that runs it. Every hook may throw to
// end the program at once (the host catches it around the program's entry).
class Host {
public:
    virtual ~Host() = default;
    // INT 21h 40h to handle 1 or 2: the console device.
    virtual void console_write(uint16_t handle, const uint8_t* data, uint16_t count) = 0;
    // INT DCh CL=10h AH=03h: the console cursor to a column and row.
    virtual void console_cursor(uint8_t column, uint8_t row) = 0;
    // The n-th key-buffer sense (INT 18h 01h, counted from 1) is about to
    // answer: the moment to put timed keys into the buffer.
    virtual void before_sense(uint32_t n) = 0;
    // A waiting read (INT 18h 00h, INT 21h 07h and 01h) found the buffer
    // empty: the host must put at least one key into it.
    virtual void key_wanted() = 0;
    // The beeper went on or off (INT 18h 17h/18h), at virtual time.
    virtual void beeper_changed(bool /*on*/, uint16_t /*divisor*/, uint64_t /*virtual_ns*/) {}
    // Time of day for INT 21h 2Ch.
    virtual TimeOfDay time_of_day() = 0;
};

class Machine {
public:
    // A PC-9821 just switched on, with the default work areas, that passes
    // every screen test.
    void power_on();

    void attach(Host* host) { host_ = host; }
    // Trace sink, or empty for no trace. One line per INT call, port write
    // and controller register write (not the bank register).
    void set_trace(std::function<void(std::string_view)> sink);
    bool tracing() const { return static_cast<bool>(trace_); }

    // The platform services.
    void int18(Regs& r);
    void int21(Regs& r);
    void intdc(Regs& r);
    void port_out(uint16_t port, uint8_t value);
    uint8_t port_in(uint16_t port);
    uint8_t read8(uint32_t address) const;
    void write8(uint32_t address, uint8_t value);
    uint16_t read16(uint32_t address) const;   // little-endian, each byte mapped on its own
    void write16(uint32_t address, uint16_t value);  // inline: the pixel path

    Memory memory;
    Display display;
    Keyboard keyboard;
    Timer timer;
    uint32_t senses = 0;   // INT 18h 01h calls so far

private:
    void write16_mapped(uint32_t address, uint16_t value);  // what write16 leaves
    void trace_line(std::string_view line);
    void trace_int(uint8_t number, const Regs& before, const Regs& after);
    void trace_register(uint32_t offset, uint16_t value, int digits);
    void bios(Regs& r);
    void dos(uint8_t function, Regs& r);
    uint16_t wait_for_key();       // a waiting read: takes the oldest key
    void report_key(Regs& r, bool take);
    void console_write(uint16_t handle, const uint8_t* data, uint16_t count);

    Host* host_ = nullptr;
    std::function<void(std::string_view)> trace_;
};

// The one machine that pc98/platform.h reaches. It is constructed before
// every ordinary static initialiser (machine.cpp gives it the first
// initialisation priority), so none can reach it before it exists, and the
// pixel path reaches it with no guard to test.
extern Machine the_one_machine;
inline Machine& the_machine() { return the_one_machine; }

// A field dot is a bank-register write and a word store into the window:
// both go straight in, with no trace (neither is traced). A word across the
// window's end, and everything else, takes the general map.
inline void Machine::write16(uint32_t address, uint16_t value) {
    address &= kAddressSpace - 1;
    const uint32_t in_window = address - kGraphicsWindow;
    if (in_window < kGraphicsBankSize - 1) {
        uint8_t* const at = &memory.gvram[window_base(memory.pegc) + in_window];
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(at, &value, sizeof value);  // one store on this host
        } else {
            at[0] = static_cast<uint8_t>(value);
            at[1] = static_cast<uint8_t>(value >> 8);
        }
        return;
    }
    if (address == kPegcBank) {
        memory.pegc.bank = value;
        return;
    }
    write16_mapped(address, value);
}

}  // namespace machine

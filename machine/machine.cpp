// Power-on state, the trace, and the one machine the platform services reach.
#include "machine/machine.h"

#include <cstdio>
#include <utility>

#include "machine/text_screen.h"

namespace machine {

namespace {

// Word at linear address in ordinary RAM, little-endian.
void put_word(Memory& m, uint32_t address, uint16_t value) {
    m.ram[address] = static_cast<uint8_t>(value);
    m.ram[address + 1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace

// Priority 101 is the first one open to programs: before any static object
// of default priority, in any file.
[[gnu::init_priority(101)]] Machine the_one_machine;

void Machine::power_on() {
    memory.ram.fill(0);
    memory.gvram.fill(0);
    memory.pegc = PegcRegisters{};
    display = Display{};
    keyboard.clear();
    timer = Timer{};
    senses = 0;

    // BIOS work area of a PC-9821 in normal-resolution mode with the
    // 256-colour controller fitted.
    memory.ram[0x0458] = 0x00;
    memory.ram[0x0501] = 0x00;
    memory.ram[0x054C] = 0x06;
    memory.ram[0x045C] = 0x40;
    memory.ram[0x054D] = 0x00;

    // MS-DOS work area: text memory segment, no function-key line, scroll
    // area ending on the screen's last row.
    put_word(memory, linear(kDosWorkSegment, kTextSegmentWord), kTextMemory >> 4);
    memory.ram[linear(kDosWorkSegment, kFunctionKeyLineByte)] = 0x00;
    memory.ram[linear(kDosWorkSegment, kScrollEndByte)] = kTextRows - 1;

    // MS-DOS leaves a cleared screen: blanks in white.
    for (uint32_t cell = 0; cell < kTextCells; ++cell) {
        put_word(memory, kTextMemory + cell * 2, kTextSpace);
        put_word(memory, kTextAttributes + cell * 2, kTextWhite);
    }
}

void Machine::set_trace(std::function<void(std::string_view)> sink) { trace_ = std::move(sink); }

void Machine::trace_line(std::string_view line) { trace_(line); }

void Machine::trace_int(uint8_t number, const Regs& b, const Regs& a) {
    char line[96];
    int n = std::snprintf(line, sizeof line,
                          "int %02x ax=%04x bx=%04x cx=%04x dx=%04x -> "
                          "ax=%04x bx=%04x cx=%04x dx=%04x cf=%d zf=%d",
                          number, b.ax, b.bx, b.cx, b.dx, a.ax, a.bx, a.cx, a.dx,
                          a.cf ? 1 : 0, a.zf ? 1 : 0);
    trace_line(std::string_view(line, static_cast<std::size_t>(n)));
}

}  // namespace machine

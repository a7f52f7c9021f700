// The PC-98 BIOS, INT 18h: keyboard, CRT and beeper functions.
#include "machine/machine.h"

namespace machine {

namespace {
constexpr uint16_t kReturnKey = 0x1C0D;
}

void Machine::int18(Regs& r) {
    if (!tracing()) [[likely]] {
        bios(r);
        return;
    }
    const Regs before = r;
    bios(r);
    trace_int(0x18, before, r);
}

uint16_t Machine::wait_for_key() {
    // The BIOS waits until a key arrives; here the host is asked for one.
    while (keyboard.empty()) {
        if (host_ != nullptr) {
            host_->key_wanted();
        } else {
            keyboard.push(kReturnKey);
        }
    }
    return keyboard.pop();
}

// BH = 01h and AX = the oldest key when one waits; BH = 00h, AX as it was, when none.
void Machine::report_key(Regs& r, bool take) {
    if (keyboard.empty()) {
        r.set_bh(0x00);
        return;
    }
    r.set_bh(0x01);
    r.ax = take ? keyboard.pop() : keyboard.front();
}

void Machine::bios(Regs& r) {
    switch (r.ah()) {
        case 0x00:
            r.ax = wait_for_key();
            break;
        case 0x01:  // key buffer sense: the key stays
            ++senses;
            if (host_ != nullptr) host_->before_sense(senses);
            report_key(r, false);
            break;
        case 0x05:
            report_key(r, true);
            break;
        case 0x0C: display.text_on = true; break;
        case 0x0D: display.text_on = false; break;
        case 0x16:  // fill every text cell, code and attribute, with one value
            for (uint32_t cell = 0; cell < kTextCells; ++cell) {
                const uint32_t code = kTextMemory + cell * 2;
                const uint32_t attribute = kTextAttributes + cell * 2;
                memory.ram[code] = r.dl();
                memory.ram[code + 1] = 0;
                memory.ram[attribute] = r.dh();
                memory.ram[attribute + 1] = 0;
            }
            break;
        case 0x17:
        case 0x18:
            timer.beeper_on = r.ah() == 0x17;
            if (host_ != nullptr) host_->beeper_changed(timer.beeper_on, timer.counter1, timer.virtual_ns);
            break;
        case 0x23: timer.hires_pitch = r.dx; break;
        case 0x30:
            display.mode_ax = r.al();
            display.mode_bx = r.bx;
            break;
        case 0x31:
            r.ax = display.mode_ax;
            r.bx = display.mode_bx;
            break;
        case 0x40: display.graphics_on = true; break;
        case 0x41: display.graphics_on = false; break;
        case 0x42: display.display_area = r.ch(); break;
        case 0x4D:
            if (r.ch() == 0x01) display.colors_256 = true;
            if (r.ch() == 0x00) display.colors_256 = false;
            break;
        default: break;
    }
}

}  // namespace machine

// MS-DOS services (INT 21h) and the extended console function (INT DCh).
#include "machine/machine.h"

namespace machine {

namespace {
constexpr uint16_t kErrorInvalidFunction = 1;
constexpr uint16_t kErrorInvalidHandle = 6;
constexpr uint16_t kErrorInvalidAddress = 9;
}

void Machine::int21(Regs& r) {
    if (!tracing()) [[likely]] {
        dos(r.ah(), r);
        return;
    }
    const Regs before = r;
    dos(r.ah(), r);
    trace_int(0x21, before, r);
}

void Machine::intdc(Regs& r) {
    const Regs before = r;
    if (r.cl() == 0x10 && r.ah() == 0x03 && host_ != nullptr) host_->console_cursor(r.dl(), r.dh());
    if (tracing()) trace_int(0xDC, before, r);
}

void Machine::console_write(uint16_t handle, const uint8_t* data, uint16_t count) {
    if (host_ != nullptr && count != 0) host_->console_write(handle, data, count);
}

void Machine::dos(uint8_t function, Regs& r) {
    switch (function) {
        case 0x01: {  // keyboard input with echo
            const uint8_t c = static_cast<uint8_t>(wait_for_key());
            // A key with no character (the cursor keys) echoes nothing.
            if (c != 0) console_write(1, &c, 1);
            r.set_al(c);
            break;
        }
        case 0x06:  // direct console I/O
            if (r.dl() == 0xFF) {
                r.zf = keyboard.empty();
                r.set_al(r.zf ? 0x00 : static_cast<uint8_t>(keyboard.pop()));
            } else {
                const uint8_t c = r.dl();
                console_write(1, &c, 1);
            }
            break;
        case 0x07:
        case 0x08:  // input without echo
            r.set_al(static_cast<uint8_t>(wait_for_key()));
            break;
        case 0x0C: {  // flush the buffer, then the input function in AL
            keyboard.clear();
            const uint8_t then = r.al();
            if (then == 0x01 || then == 0x06 || then == 0x07 || then == 0x08) dos(then, r);
            break;
        }
        case 0x2C: {
            const TimeOfDay t = host_ != nullptr ? host_->time_of_day() : TimeOfDay{};
            r.set_ch(t.hour);
            r.set_cl(t.minute);
            r.set_dh(t.second);
            r.set_dl(t.hundredths);
            break;
        }
        case 0x40:  // write to a handle: only the console's two are open
            if (r.bx != 1 && r.bx != 2) {
                r.cf = true;
                r.ax = kErrorInvalidHandle;
            } else if (r.ds_dx == nullptr && r.cx != 0) {
                r.cf = true;
                r.ax = kErrorInvalidAddress;
            } else {
                console_write(r.bx, static_cast<const uint8_t*>(r.ds_dx), r.cx);
                r.cf = false;
                r.ax = r.cx;
            }
            break;
        default:
            r.cf = true;
            r.ax = kErrorInvalidFunction;
            break;
    }
}

}  // namespace machine

// Unbuffered writes to MS-DOS handles, standard error above all, past the
// standard library's stream buffering.
#include "pc98/pc98.h"
#include "pc98/platform.h"
#include "pc98/text_length.h"

namespace {
constexpr uint16_t STDERR_HANDLE = 2;
}

uint16_t last_dos_error = 0;

int16_t write_to_handle(uint16_t handle, const void* buffer, uint16_t count) {
    Regs r;
    r.ax = 0x4000;
    r.bx = handle;
    r.cx = count;
    r.ds_dx = buffer;
    int21(r);
    if (r.cf) {
        last_dos_error = r.ax;
        return -1;
    }
    // A short write is not a failure.
    last_dos_error = 0;
    return static_cast<int16_t>(r.ax);
}

int16_t write_err_text(const char* text) {
    return write_to_handle(STDERR_HANDLE, text, text_length(text));
}

int16_t write_err_char(uint16_t character) {
    // The low byte alone, whatever the host's byte order.
    const auto byte = static_cast<uint8_t>(character);
    return write_to_handle(STDERR_HANDLE, &byte, 1);
}

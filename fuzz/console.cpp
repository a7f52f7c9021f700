// The console device on arbitrary bytes: the program's writes and the
// echoes of typed lines (Shift-JIS pairs cut anywhere, escape sequences,
// control codes), cursor moves, and any scroll end in the MS-DOS work area.
// Only the text screen's cells may change, the cursor stays on the screen,
// and the copy for the host's standard error is well-formed UTF-8.
//
// Input: the scroll end byte (0060:0112h), then chunks: a byte naming what
// to do (mod 3: write, echo, cursor), a length byte, and that many bytes
// (for a cursor move, its column and row).
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/support.h"
#include "host/console.h"

namespace {

constexpr uint32_t kTextMemory = 0xA0000;
constexpr uint32_t kTextMemoryEnd = 0xA4000;
constexpr uint8_t kLastRowInMemory = 50;

std::vector<uint8_t> ram_before;

// The length of the well-formed UTF-8 character at s, or 0.
std::size_t utf8_char(std::string_view s) {
    const auto b = static_cast<uint8_t>(s[0]);
    std::size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((static_cast<uint8_t>(s[k]) & 0xC0) != 0x80) return 0;
    }
    return n;
}

void check_utf8(std::string_view s) {
    while (!s.empty()) {
        const std::size_t n = utf8_char(s);
        if (n == 0) fuzz::fail("the console's copy is not UTF-8");
        s.remove_prefix(n);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::Bytes in(data, size);
    machine::Machine& m = fuzz::power_on(nullptr);
    const uint8_t scroll_end = in.u8();
    m.memory.ram[machine::linear(0x0060, 0x0112)] = scroll_end;
    ram_before.assign(m.memory.ram.begin(), m.memory.ram.end());

    host::Console console(m, [](std::string_view utf8) { check_utf8(utf8); });
    const uint8_t last_row = scroll_end < kLastRowInMemory ? scroll_end : kLastRowInMemory;
    while (!in.empty()) {
        const uint8_t what = in.u8() % 3;
        const uint8_t length = in.u8();
        std::string bytes;
        for (uint8_t k = 0; k < length && !in.empty(); ++k) bytes += static_cast<char>(in.u8());
        if (what == 0) {
            console.write(bytes);
        } else if (what == 1) {
            console.echo(bytes);
        } else {
            console.set_cursor(bytes.empty() ? 0 : static_cast<uint8_t>(bytes[0]),
                               bytes.size() < 2 ? 0 : static_cast<uint8_t>(bytes[1]));
        }
        if (console.column() >= 80 || console.row() > last_row) {
            fuzz::fail("cursor at column %u, row %u", console.column(), console.row());
        }
    }
    // Only the text screen's code and attribute words, A0000h to A3FFFh.
    if (std::memcmp(ram_before.data(), m.memory.ram.data(), kTextMemory) != 0 ||
        std::memcmp(ram_before.data() + kTextMemoryEnd, m.memory.ram.data() + kTextMemoryEnd,
                    ram_before.size() - kTextMemoryEnd) != 0) {
        fuzz::fail("the console wrote outside the text screen");
    }
    return 0;
}

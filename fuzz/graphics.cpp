// The banked graphics memory on arbitrary positions and colours: pixels and
// field dots at any 16-bit place, reads back, clears. Every write must land
// at its linear offset (y * 640 + x, modulo the 512 KB of the 16 banks), a
// field dot on its two pixels, and nothing else of the graphics memory or
// of ordinary RAM may change.
//
// Input: operations of seven bytes: a byte naming it (mod 4: pixel, field
// dot, read back, clear), two 16-bit coordinates and a 16-bit colour; at
// most 256 of them and two clears (a clear costs as much as 160,000 pixels).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/support.h"
#include "pc98/pc98.h"

namespace {

constexpr uint32_t kGraphicsBytes = 16 * 32768;
constexpr uint32_t kClearedBytes = 10 * 32768;

std::vector<uint8_t> expected;
std::vector<uint8_t> ram_before;

uint32_t place(uint16_t x, uint16_t y) { return (uint32_t{y} * 640u + x) % kGraphicsBytes; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::Bytes in(data, size);
    machine::Machine& m = fuzz::power_on(nullptr);
    if (enter_256_color_mode() != 0) fuzz::fail("the default machine was refused");
    expected.assign(m.memory.gvram.begin(), m.memory.gvram.end());
    ram_before.assign(m.memory.ram.begin(), m.memory.ram.end());

    int clears = 0;
    for (int ops = 0; ops < 256 && !in.empty(); ++ops) {
        uint8_t op = in.u8() % 4;
        if (op == 3 && ++clears > 2) op = 2;
        const uint16_t x = in.u16();
        const uint16_t y = in.u16();
        const uint16_t colour = in.u16();
        const auto c = static_cast<uint8_t>(colour);
        switch (op) {
        case 0:
            put_pixel_256(x, y, colour);
            expected[place(x, y)] = c;
            break;
        case 1: {
            put_field_dot(x, y, colour);
            const auto px = static_cast<uint16_t>(2u * x + 319u);
            const auto py = static_cast<uint16_t>(2u * (y + 1u));
            expected[place(px, py)] = c;
            expected[(place(px, py) + 1) % kGraphicsBytes] = c;
            break;
        }
        case 2:
            if (get_pixel_256(x, y) != expected[place(x, y)]) fuzz::fail("pixel (%u, %u) reads wrong", x, y);
            break;
        default:
            if (clear_vram_256() != 10) fuzz::fail("clear_vram_256 did not give 10");
            std::fill(expected.begin(), expected.begin() + kClearedBytes, uint8_t{0});
            break;
        }
    }
    if (std::memcmp(expected.data(), m.memory.gvram.data(), kGraphicsBytes) != 0) {
        const auto differs = std::mismatch(expected.begin(), expected.end(), m.memory.gvram.begin());
        fuzz::fail("graphics memory byte %zu is %u, expected %u",
                   static_cast<std::size_t>(differs.first - expected.begin()), *differs.second, *differs.first);
    }
    if (std::memcmp(ram_before.data(), m.memory.ram.data(), ram_before.size()) != 0) {
        fuzz::fail("ordinary RAM changed");
    }
    return 0;
}

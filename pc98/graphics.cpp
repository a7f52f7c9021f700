// The 256-colour palette and the banked graphics memory: one byte per pixel
// at linear offset y * 640 + x, seen through a 32 KB window whose bank the
// controller's register at E000:0004h selects.
#include "pc98/pc98.h"
#include "pc98/platform.h"
#include "pc98/vram.h"

namespace {

constexpr uint16_t PALETTE_INDEX_PORT = 0xA8;
constexpr uint16_t PALETTE_GREEN_PORT = 0xAA;
constexpr uint16_t PALETTE_RED_PORT = 0xAC;
constexpr uint16_t PALETTE_BLUE_PORT = 0xAE;

constexpr uint16_t LAST_WINDOW_OFFSET = 0x7FFF;

uint32_t linear_offset(uint16_t x, uint16_t y) {
    return static_cast<uint32_t>(y) * SCREEN_WIDTH + x;
}

// Selects the bank of a linear offset (wrapping past bank 15) and gives the
// window offset. No bank is remembered between accesses. The quotient is at
// most 1,281, so it fits the 16-bit argument before the bank is masked.
uint16_t select_pixel(uint32_t linear) {
    select_vram_bank(static_cast<uint16_t>(linear / VRAM_BANK_SIZE));
    return static_cast<uint16_t>(linear % VRAM_BANK_SIZE);
}

}  // namespace

void set_palette_entry(uint16_t index, uint16_t blue, uint16_t red, uint16_t green) {
    // The index goes first; the components follow in the ports' own order.
    port_out(PALETTE_INDEX_PORT, static_cast<uint8_t>(index));
    port_out(PALETTE_GREEN_PORT, static_cast<uint8_t>(green));
    port_out(PALETTE_RED_PORT, static_cast<uint8_t>(red));
    port_out(PALETTE_BLUE_PORT, static_cast<uint8_t>(blue));
}

void reset_palette_entry_0() {
    set_palette_entry(0, 0, 0, 0);
}

void put_pixel_256(uint16_t x, uint16_t y, uint16_t colour) {
    poke8(VRAM_WINDOW_SEGMENT, select_pixel(linear_offset(x, y)), static_cast<uint8_t>(colour));
}

uint16_t get_pixel_256(uint16_t x, uint16_t y) {
    return peek8(VRAM_WINDOW_SEGMENT, select_pixel(linear_offset(x, y)));
}

// Two dots of every agent update: with the platform's calls inlined (at link
// time) the addresses are constants and the machine's checks fold away.
[[gnu::flatten]] void put_field_dot(uint16_t cx, uint16_t cy, uint16_t colour) {
    const auto px = static_cast<uint16_t>(2u * cx + static_cast<uint16_t>(FIELD_ORIGIN_X) + 1u);
    const auto py = static_cast<uint16_t>(2u * (cy + 1u));
    const auto c = static_cast<uint8_t>(colour);
    const uint32_t linear = linear_offset(px, py);
    const uint16_t offset = select_pixel(linear);
    if (offset < LAST_WINDOW_OFFSET) {
        poke16(VRAM_WINDOW_SEGMENT, offset, static_cast<uint16_t>(c * 0x0101u));
        return;
    }
    // The second pixel opens the next bank.
    poke8(VRAM_WINDOW_SEGMENT, offset, c);
    poke8(VRAM_WINDOW_SEGMENT, select_pixel(linear + 1), c);
}

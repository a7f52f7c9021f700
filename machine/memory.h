// The 1 MB real-mode address space of the PC-9821 and what is mapped into
// it: ordinary RAM (BIOS and MS-DOS work areas, text screen memory), the
// 32 KB window at A8000h onto 512 KB of 256-colour graphics memory, and the
// 256-colour controller's registers at E0000h.
#pragma once

#include <array>
#include <cstdint>

namespace machine {

constexpr uint32_t kAddressSpace = 1u << 20;
constexpr uint32_t kGraphicsBankSize = 32768;
constexpr uint32_t kGraphicsBanks = 16;
constexpr uint32_t kGraphicsMemory = kGraphicsBankSize * kGraphicsBanks;  // 512 KB
constexpr uint32_t kGraphicsWindow = 0xA8000;   // A800:0000h..A800:7FFFh
constexpr uint32_t kTextMemory = 0xA0000;       // code words; attributes 2000h above
constexpr uint32_t kTextMemorySize = 0x4000;    // A0000h..A3FFFh
constexpr uint32_t kTextAttributes = kTextMemory + 0x2000;
constexpr uint32_t kTextCells = 0x2000 / 2;     // code words A0000h..A1FFFh
constexpr uint32_t kPegcRegisters = 0xE0000;
constexpr uint32_t kPegcBank = kPegcRegisters + 0x0004;  // word, low 4 bits used
constexpr uint32_t kPegcSpan = 0x0120;          // E0000h..E011Fh holds every register

inline uint32_t linear(uint16_t segment, uint16_t offset) {
    return ((static_cast<uint32_t>(segment) << 4) + offset) & (kAddressSpace - 1);
}

// The 256-colour controller's memory-mapped registers that the programs set
// (with the values they set, the packed layout: one byte per pixel holding
// its palette index, through the window at A8000h).
struct PegcRegisters {
    uint16_t bank = 0;           // E0004h: the bank the window shows
    uint8_t pixel_mode = 0;      // E0100h: 00h packed pixels, 01h colour planes
    uint8_t linear_access = 0;   // E0102h: 01h also maps the whole memory linearly
    uint8_t plane_access = 0;    // E0104h: plane access in the colour-plane mode
    uint16_t pixel_mask = 0;     // E0114h: 00FFh writes all eight bits of a pixel
    uint16_t raster_op = 0;      // E0118h: 0000h stores the pixel as written
};

// Offset in the graphics memory of the bank that the window shows.
inline uint32_t window_base(const PegcRegisters& p) {
    return (static_cast<uint32_t>(p.bank) & (kGraphicsBanks - 1)) * kGraphicsBankSize;
}

struct Memory {
    std::array<uint8_t, kAddressSpace> ram{};        // everything not mapped elsewhere
    std::array<uint8_t, kGraphicsMemory> gvram{};    // 16 banks in bank order
    PegcRegisters pegc;
};

}  // namespace machine

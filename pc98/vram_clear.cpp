// Clearing the 256-colour graphics memory: banks 0 to 9, every row the
// 640x480 picture uses and the 32 unseen rows after it.
#include "pc98/pc98.h"
#include "pc98/platform.h"
#include "pc98/vram.h"

uint16_t clear_vram_256() {
    for (uint16_t bank = 0; bank < VRAM_BANK_COUNT; ++bank) {
        select_vram_bank(bank);
        for (uint32_t offset = 0; offset < VRAM_BANK_SIZE; offset += 2) {
            poke16(VRAM_WINDOW_SEGMENT, static_cast<uint16_t>(offset), 0x0000);
        }
    }
    return VRAM_BANK_COUNT;
}

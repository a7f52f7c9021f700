// The 256-colour controller's bank register, shared by the clear and by the
// pixel writes: each sets the bank itself before it touches the window.
#pragma once

#include <cstdint>

#include "pc98/pc98.h"
#include "pc98/platform.h"

// Only the low four bits select one of the 16 banks of 32 KB.
inline void select_vram_bank(uint16_t bank) {
    poke16(PEGC_REGISTER_SEGMENT, PEGC_BANK_REGISTER, static_cast<uint16_t>(bank & 0x0Fu));
}

// The length of a zero-terminated text as a 16-bit byte count.
#pragma once

#include <cstdint>
#include <cstring>

// A count cannot exceed 65,535; a longer text is cut there rather than
// wrapped to a short count.
inline uint16_t text_length(const char* text) {
    return static_cast<uint16_t>(strnlen(text, 0xFFFF));
}

// Character conversions of the console and the text layer, through glibc's
// iconv: the programs write Shift-JIS (CP932), the PC-98 text screen holds
// JIS X 0208 codes, the host shows UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace host {

// Shift-JIS: the first byte of a double-byte character.
inline bool is_sjis_lead(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
inline bool is_sjis_trail(uint8_t b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// One whole CP932 character (one or two bytes) as UTF-8; U+FFFD when it has
// none.
std::string cp932_to_utf8(const uint8_t* bytes, std::size_t count);

// The JIS X 0208 bytes (21h..7Eh each) of a double-byte CP932 character;
// false when it has none.
bool cp932_to_jis(uint8_t s1, uint8_t s2, uint8_t& j1, uint8_t& j2);

// The Unicode code point of a JIS X 0208 character; 0 when it has none.
uint32_t jis_to_unicode(uint8_t j1, uint8_t j2);

// A single-byte text code: ASCII 20h..7Eh, JIS X 0201 katakana A1h..DFh; 0
// for the rest (nothing drawn).
uint32_t single_byte_to_unicode(uint8_t code);

}  // namespace host

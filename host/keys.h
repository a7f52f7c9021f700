// The PC-98 keys that the key scripts name, with their key data (scan code
// high, character code low). The window maps host keys onto the same table.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace host {

struct NamedKey {
    std::string_view name;
    uint16_t key_data;
};

inline constexpr NamedKey kNamedKeys[] = {
    {"ESC", 0x001B},    {"BS", 0x0E08},    {"RETURN", 0x1C0D},   {"SPACE", 0x3420},
    {"R", 0x1372},      {"I", 0x1769},     {"INS", 0x3800},      {"DEL", 0x3900},
    {"UP", 0x3A00},     {"LEFT", 0x3B00},  {"RIGHT", 0x3C00},    {"DOWN", 0x3D00},
    {"HOME", 0x3E00},   {"NUMSLASH", 0x412F}, {"NUMSTAR", 0x452A}, {"GT", 0x313E},
};

inline std::optional<uint16_t> key_by_name(std::string_view name) {
    for (const NamedKey& k : kNamedKeys) {
        if (k.name == name) return k.key_data;
    }
    return std::nullopt;
}

}  // namespace host

// The host keyboard as the PC-98 keyboard in the same place: letters,
// digits and punctuation by their position on the PC-98's JIS-layout main
// block (so a US '[' is the PC-98 '@', its ']' the '['), the special keys by
// their names above. The first column is the SDL scancode, a USB HID usage,
// kept as a plain int so this file needs no SDL.
namespace host {

struct BoardKey {
    int sdl_scancode;
    uint16_t key_data;           // no shift
    uint16_t shifted_key_data;   // with SHIFT held
};

namespace board_detail {

consteval uint16_t named(std::string_view name) {
    for (const NamedKey& k : kNamedKeys) {
        if (k.name == name) return k.key_data;
    }
    throw "no such key name";  // a compile error: the table names a key that is not there
}

consteval BoardKey special(int scancode, std::string_view name) {
    return {scancode, named(name), named(name)};
}

// A main-block key: scan code, and the characters it types without and
// with SHIFT.
consteval BoardKey typing(int scancode, uint8_t scan, char plain, char shifted) {
    return {scancode, static_cast<uint16_t>(scan << 8 | static_cast<uint8_t>(plain)),
            static_cast<uint16_t>(scan << 8 | static_cast<uint8_t>(shifted))};
}

}  // namespace board_detail

inline constexpr BoardKey kBoardKeys[] = {
    board_detail::special(41, "ESC"),     board_detail::special(42, "BS"),
    board_detail::special(40, "RETURN"),  board_detail::special(88, "RETURN"),   // keypad ENTER
    board_detail::special(44, "SPACE"),   board_detail::special(73, "INS"),
    board_detail::special(76, "DEL"),     board_detail::special(82, "UP"),
    board_detail::special(80, "LEFT"),    board_detail::special(79, "RIGHT"),
    board_detail::special(81, "DOWN"),    {74, board_detail::named("HOME"), 0xAE00},  // SHIFT+HOME/CLR
    board_detail::special(84, "NUMSLASH"), board_detail::special(85, "NUMSTAR"),
    {43, 0x0F09, 0x0F09},  // TAB
    // The top row: 1-9 are 01h-09h, 0 is 0Ah, then - ^ and the yen key.
    board_detail::typing(30, 0x01, '1', '!'), board_detail::typing(31, 0x02, '2', '"'),
    board_detail::typing(32, 0x03, '3', '#'), board_detail::typing(33, 0x04, '4', '$'),
    board_detail::typing(34, 0x05, '5', '%'), board_detail::typing(35, 0x06, '6', '&'),
    board_detail::typing(36, 0x07, '7', '\''), board_detail::typing(37, 0x08, '8', '('),
    board_detail::typing(38, 0x09, '9', ')'), board_detail::typing(39, 0x0A, '0', '0'),
    board_detail::typing(45, 0x0B, '-', '='), board_detail::typing(46, 0x0C, '^', '~'),
    board_detail::typing(137, 0x0D, '\\', '|'),
    // Q W E R T Y U I O P @ [
    board_detail::typing(20, 0x10, 'q', 'Q'), board_detail::typing(26, 0x11, 'w', 'W'),
    board_detail::typing(8, 0x12, 'e', 'E'),  board_detail::typing(21, 0x13, 'r', 'R'),
    board_detail::typing(23, 0x14, 't', 'T'), board_detail::typing(28, 0x15, 'y', 'Y'),
    board_detail::typing(24, 0x16, 'u', 'U'), board_detail::typing(12, 0x17, 'i', 'I'),
    board_detail::typing(18, 0x18, 'o', 'O'), board_detail::typing(19, 0x19, 'p', 'P'),
    board_detail::typing(47, 0x1A, '@', '`'), board_detail::typing(48, 0x1B, '[', '{'),
    // A S D F G H J K L ; : ]
    board_detail::typing(4, 0x1D, 'a', 'A'),  board_detail::typing(22, 0x1E, 's', 'S'),
    board_detail::typing(7, 0x1F, 'd', 'D'),  board_detail::typing(9, 0x20, 'f', 'F'),
    board_detail::typing(10, 0x21, 'g', 'G'), board_detail::typing(11, 0x22, 'h', 'H'),
    board_detail::typing(13, 0x23, 'j', 'J'), board_detail::typing(14, 0x24, 'k', 'K'),
    board_detail::typing(15, 0x25, 'l', 'L'), board_detail::typing(51, 0x26, ';', '+'),
    board_detail::typing(52, 0x27, ':', '*'), board_detail::typing(49, 0x28, ']', '}'),
    board_detail::typing(50, 0x28, ']', '}'),  // the ISO key left of RETURN
    // Z X C V B N M , . / _
    board_detail::typing(29, 0x29, 'z', 'Z'), board_detail::typing(27, 0x2A, 'x', 'X'),
    board_detail::typing(6, 0x2B, 'c', 'C'),  board_detail::typing(25, 0x2C, 'v', 'V'),
    board_detail::typing(5, 0x2D, 'b', 'B'),  board_detail::typing(17, 0x2E, 'n', 'N'),
    board_detail::typing(16, 0x2F, 'm', 'M'), board_detail::typing(54, 0x30, ',', '<'),
    board_detail::typing(55, 0x31, '.', '>'), board_detail::typing(56, 0x32, '/', '?'),
    board_detail::typing(135, 0x33, '_', '_'),
};

// The key data of a host key, or nothing for a key the PC-98 lacks.
inline std::optional<uint16_t> board_key(int sdl_scancode, bool shift) {
    for (const BoardKey& k : kBoardKeys) {
        if (k.sdl_scancode == sdl_scancode) return shift ? k.shifted_key_data : k.key_data;
    }
    return std::nullopt;
}

}  // namespace host

// The host keyboard as the PC-98 keyboard in the same place: letters,
// digits and punctuation by their position on the PC-98's JIS-layout main
// block (so a US '[' is the PC-98 '@', its ']' the '['), the special keys by
// their key-script names.
#pragma once

#include <SDL_scancode.h>

#include <cstdint>
#include <optional>
#include <string_view>

#include "host/keys.h"

namespace host {

struct BoardKey {
    SDL_Scancode scancode;
    uint16_t key_data;           // no shift
    uint16_t shifted_key_data;   // with SHIFT held
};

namespace board_detail {

consteval uint16_t named(std::string_view name) {
    std::optional<uint16_t> key = key_by_name(name);
    if (!key) throw "no such key name";  // a compile error: the table names a key that is not there
    return *key;
}

consteval BoardKey special(SDL_Scancode scancode, std::string_view name) {
    return {scancode, named(name), named(name)};
}

// A main-block key: scan code, and the characters it types without and
// with SHIFT.
consteval BoardKey typing(SDL_Scancode scancode, uint8_t scan, char plain, char shifted) {
    return {scancode, static_cast<uint16_t>(scan << 8 | static_cast<uint8_t>(plain)),
            static_cast<uint16_t>(scan << 8 | static_cast<uint8_t>(shifted))};
}

}  // namespace board_detail

inline constexpr BoardKey kBoardKeys[] = {
    board_detail::special(SDL_SCANCODE_ESCAPE, "ESC"),
    board_detail::special(SDL_SCANCODE_BACKSPACE, "BS"),
    board_detail::special(SDL_SCANCODE_RETURN, "RETURN"),
    board_detail::special(SDL_SCANCODE_KP_ENTER, "RETURN"),
    board_detail::special(SDL_SCANCODE_SPACE, "SPACE"),
    board_detail::special(SDL_SCANCODE_INSERT, "INS"),
    board_detail::special(SDL_SCANCODE_DELETE, "DEL"),
    board_detail::special(SDL_SCANCODE_UP, "UP"),
    board_detail::special(SDL_SCANCODE_LEFT, "LEFT"),
    board_detail::special(SDL_SCANCODE_RIGHT, "RIGHT"),
    board_detail::special(SDL_SCANCODE_DOWN, "DOWN"),
    {SDL_SCANCODE_HOME, board_detail::named("HOME"), 0xAE00},  // SHIFT+HOME is CLR
    board_detail::special(SDL_SCANCODE_KP_DIVIDE, "NUMSLASH"),
    board_detail::special(SDL_SCANCODE_KP_MULTIPLY, "NUMSTAR"),
    {SDL_SCANCODE_TAB, 0x0F09, 0x0F09},
    // The top row: 1-9 are 01h-09h, 0 is 0Ah, then - ^ and the yen key.
    board_detail::typing(SDL_SCANCODE_1, 0x01, '1', '!'),
    board_detail::typing(SDL_SCANCODE_2, 0x02, '2', '"'),
    board_detail::typing(SDL_SCANCODE_3, 0x03, '3', '#'),
    board_detail::typing(SDL_SCANCODE_4, 0x04, '4', '$'),
    board_detail::typing(SDL_SCANCODE_5, 0x05, '5', '%'),
    board_detail::typing(SDL_SCANCODE_6, 0x06, '6', '&'),
    board_detail::typing(SDL_SCANCODE_7, 0x07, '7', '\''),
    board_detail::typing(SDL_SCANCODE_8, 0x08, '8', '('),
    board_detail::typing(SDL_SCANCODE_9, 0x09, '9', ')'),
    board_detail::typing(SDL_SCANCODE_0, 0x0A, '0', '0'),
    board_detail::typing(SDL_SCANCODE_MINUS, 0x0B, '-', '='),
    board_detail::typing(SDL_SCANCODE_EQUALS, 0x0C, '^', '~'),
    board_detail::typing(SDL_SCANCODE_INTERNATIONAL3, 0x0D, '\\', '|'),  // the yen key
    // Q W E R T Y U I O P @ [
    board_detail::typing(SDL_SCANCODE_Q, 0x10, 'q', 'Q'),
    board_detail::typing(SDL_SCANCODE_W, 0x11, 'w', 'W'),
    board_detail::typing(SDL_SCANCODE_E, 0x12, 'e', 'E'),
    board_detail::typing(SDL_SCANCODE_R, 0x13, 'r', 'R'),
    board_detail::typing(SDL_SCANCODE_T, 0x14, 't', 'T'),
    board_detail::typing(SDL_SCANCODE_Y, 0x15, 'y', 'Y'),
    board_detail::typing(SDL_SCANCODE_U, 0x16, 'u', 'U'),
    board_detail::typing(SDL_SCANCODE_I, 0x17, 'i', 'I'),
    board_detail::typing(SDL_SCANCODE_O, 0x18, 'o', 'O'),
    board_detail::typing(SDL_SCANCODE_P, 0x19, 'p', 'P'),
    board_detail::typing(SDL_SCANCODE_LEFTBRACKET, 0x1A, '@', '`'),
    board_detail::typing(SDL_SCANCODE_RIGHTBRACKET, 0x1B, '[', '{'),
    // A S D F G H J K L ; : ]
    board_detail::typing(SDL_SCANCODE_A, 0x1D, 'a', 'A'),
    board_detail::typing(SDL_SCANCODE_S, 0x1E, 's', 'S'),
    board_detail::typing(SDL_SCANCODE_D, 0x1F, 'd', 'D'),
    board_detail::typing(SDL_SCANCODE_F, 0x20, 'f', 'F'),
    board_detail::typing(SDL_SCANCODE_G, 0x21, 'g', 'G'),
    board_detail::typing(SDL_SCANCODE_H, 0x22, 'h', 'H'),
    board_detail::typing(SDL_SCANCODE_J, 0x23, 'j', 'J'),
    board_detail::typing(SDL_SCANCODE_K, 0x24, 'k', 'K'),
    board_detail::typing(SDL_SCANCODE_L, 0x25, 'l', 'L'),
    board_detail::typing(SDL_SCANCODE_SEMICOLON, 0x26, ';', '+'),
    board_detail::typing(SDL_SCANCODE_APOSTROPHE, 0x27, ':', '*'),
    board_detail::typing(SDL_SCANCODE_BACKSLASH, 0x28, ']', '}'),
    board_detail::typing(SDL_SCANCODE_NONUSHASH, 0x28, ']', '}'),  // the ISO key left of RETURN
    // Z X C V B N M , . / _
    board_detail::typing(SDL_SCANCODE_Z, 0x29, 'z', 'Z'),
    board_detail::typing(SDL_SCANCODE_X, 0x2A, 'x', 'X'),
    board_detail::typing(SDL_SCANCODE_C, 0x2B, 'c', 'C'),
    board_detail::typing(SDL_SCANCODE_V, 0x2C, 'v', 'V'),
    board_detail::typing(SDL_SCANCODE_B, 0x2D, 'b', 'B'),
    board_detail::typing(SDL_SCANCODE_N, 0x2E, 'n', 'N'),
    board_detail::typing(SDL_SCANCODE_M, 0x2F, 'm', 'M'),
    board_detail::typing(SDL_SCANCODE_COMMA, 0x30, ',', '<'),
    board_detail::typing(SDL_SCANCODE_PERIOD, 0x31, '.', '>'),
    board_detail::typing(SDL_SCANCODE_SLASH, 0x32, '/', '?'),
    board_detail::typing(SDL_SCANCODE_INTERNATIONAL1, 0x33, '_', '_'),  // the ro key
};

// The key data of a host key, or nothing for a key the PC-98 lacks.
constexpr std::optional<uint16_t> board_key(SDL_Scancode scancode, bool shift) {
    for (const BoardKey& k : kBoardKeys) {
        if (k.scancode == scancode) return shift ? k.shifted_key_data : k.key_data;
    }
    return std::nullopt;
}

}  // namespace host

// The PC-98 keys that the key scripts name, with their key data (scan code
// high, character code low). The window's keyboard table names its special
// keys through the same table.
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

constexpr std::optional<uint16_t> key_by_name(std::string_view name) {
    for (const NamedKey& k : kNamedKeys) {
        if (k.name == name) return k.key_data;
    }
    return std::nullopt;
}

}  // namespace host

// The machine's own command-line options, which come before the program's
// arguments. Parsing is a pure function over the argument strings, so that
// every bad value is found (and named) before any program code runs.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "machine/machine.h"

namespace host {

struct Poke {
    uint16_t segment = 0;
    uint16_t offset = 0;
    uint8_t value = 0;
};

struct Options {
    bool headless = false;
    bool help = false;                      // --help or -h
    std::string keys_file;                  // empty: no key script
    std::optional<machine::TimeOfDay> clock;
    std::vector<Poke> pokes;                // in command-line order
    std::optional<uint32_t> max_polls;      // unset: the front end's default
    std::string dump_dir;
    std::string screenshot_file;
    std::string trace_file;
    std::string state_file;
    std::optional<uint32_t> speed;          // window: senses per second, 0 = unpaced
    // Index into the parsed arguments of the first one that is the
    // program's; everything from there on is handed to the program.
    std::size_t first_program_arg = 0;
};

// Headless runs end a program that polls for ever: after this many senses
// every further sense finds ESC.
inline constexpr uint32_t kHeadlessMaxPolls = 100000;

// args excludes argv[0]. Returns the error message (naming the option or
// value) on failure; empty on success.
std::string parse_options(std::span<const std::string_view> args, Options& out);

// The --help text.
std::string usage(std::string_view program_name);

// Field parsers, shared with the key script.
enum class Decimal { ok, not_decimal, too_large };
// Decimal digits only, no sign, fitting 32 bits.
Decimal parse_decimal(std::string_view text, uint32_t& value);
// 1 to max_digits hex digits, no prefix.
std::optional<uint32_t> parse_hex(std::string_view text, std::size_t max_digits);

}  // namespace host

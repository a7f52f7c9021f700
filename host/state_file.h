// --state FILE: the display hardware carried from one program to the next,
// as the real machine's hardware carries it. A binary file: the magic
// "FGSTATE\0", a version, then fixed-size little-endian fields.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "machine/machine.h"

namespace host {

inline constexpr uint32_t kStateVersion = 1;

std::vector<uint8_t> encode_state(const machine::Machine& m);

// Pure: checks the whole of bytes first and loads nothing unless all of it
// is good. Returns an error message, empty on success.
std::string decode_state(std::span<const uint8_t> bytes, machine::Machine& m);

enum class StateLoad { loaded, missing, refused };

// A missing file is a machine just switched on; anything else that is not a
// whole state file of this version is refused, with error set.
StateLoad load_state_file(const std::string& path, machine::Machine& m, std::string& error);

// Atomically: FILE.tmp.XXXXXX in the same directory, fsync, rename over
// FILE. Returns an error message, empty on success.
std::string save_state_file(const std::string& path, const machine::Machine& m);

}  // namespace host

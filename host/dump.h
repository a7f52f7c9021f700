// --dump DIR: the raw state at exit. gvram.bin (the 16 banks in bank
// order), palette.bin (red, green, blue of entries 0..255), tvram.bin
// (A0000h..A3FFFh) and display.txt (name=value lines).
#pragma once

#include <array>
#include <string>

#include "machine/machine.h"

namespace host {

// The files of a dump folder, in the order they are written.
inline constexpr std::array<const char*, 4> kDumpFiles = {"gvram.bin", "palette.bin", "tvram.bin", "display.txt"};

// The text of display.txt.
std::string display_text(const machine::Machine& m);

// Creates dir when needed. Returns an error message, empty on success.
std::string write_dump(const machine::Machine& m, const std::string& dir);

// Before a run: why a dump into dir could not be written at its end (the
// folder cannot be made or written into, or one of its files replaced),
// empty if it can.
std::string cannot_dump(const std::string& dir);

}  // namespace host

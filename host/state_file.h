// --state FILE: the display hardware carried from one program to the next,
// as the real machine's hardware carries it, with the console's cursor so
// that the next program's text follows the last one's. A binary file: the
// magic "FGSTATE\0", a little-endian 32-bit version, then fixed-size
// little-endian fields; version 2 adds the cursor's column and row after
// version 1's fields, and a version 1 file reads as a cursor at 0, 0.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "machine/machine.h"

namespace host {

inline constexpr uint32_t kStateVersion = 2;

// The console cursor: column 0..79, row 0..50 (a scroll area poked past
// the screen's 25 rows reaches the last row of text memory).
struct ConsoleCursor {
    uint8_t column = 0;
    uint8_t row = 0;
    bool operator==(const ConsoleCursor&) const = default;
};

std::vector<uint8_t> encode_state(const machine::Machine& m, ConsoleCursor cursor);

// Pure: checks the whole of bytes first and loads nothing unless all of it
// is good. Returns an error message, empty on success; byte positions in it
// count from the start of the file. bytes may be the file's beginning
// only, one byte past the longest it may be, when whole_size gives its
// length.
std::string decode_state(std::span<const uint8_t> bytes, machine::Machine& m, ConsoleCursor& cursor,
                         uint64_t whole_size = 0);

enum class StateLoad { loaded, missing, refused };

// A missing file is a machine just switched on; anything else that is not a
// whole state file of a version this machine reads is refused, with error
// set.
StateLoad load_state_file(const std::string& path, machine::Machine& m, ConsoleCursor& cursor,
                          std::string& error);

// Atomically through host/files.h's write_file: the link kept, the target
// replaced, its mode kept. Returns an error message, empty on success.
std::string save_state_file(const std::string& path, const machine::Machine& m, ConsoleCursor cursor);

// One run at a time on a state file, from load to save: an exclusive flock
// on TARGET.lock beside the file the links end at. The lock file cannot be
// the state file itself, which the save replaces by a rename. The holder
// removes it when done, before unlocking, unless it is not empty (a file of
// the user's by that name is never a lock's); a run that locked a file already
// removed finds another at the path and tries again.
class StateLock {
public:
    StateLock() = default;
    ~StateLock() { release(); }
    StateLock(const StateLock&) = delete;
    StateLock& operator=(const StateLock&) = delete;

    // Before anything is loaded or run: refuses (returning why, naming the
    // file) a state file whose target or folder the user cannot write, or
    // one that another run holds.
    std::string acquire(const std::string& path);
    void release();

    static std::string lock_path(const std::string& target) { return target + ".lock"; }

private:
    int fd_ = -1;
    std::string lock_path_;
};

}  // namespace host

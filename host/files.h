// The files a run writes at exit (state file, screenshot, dump) and the
// checks on their paths made before the run. Every output is written whole
// and atomically through a symbolic link to its target, keeping the mode a
// file already had, so that a run never leaves half a file or turns a
// user's link or read-only bits into something else.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// The path a symbolic link chain ends at (path itself when it is no link);
// the end need not exist. Returns an error message, empty on success.
std::string resolve_links(const std::string& path, std::string& target);

// Atomically: TARGET.tmp.XXXXXX in the target's folder, fsync, rename over
// TARGET, where TARGET is path with its links resolved. An existing file's
// mode (and owner, where the user may keep it) carries over; a new file gets
// 0666 less the umask. A path that names no regular file nor folder (a
// pipe, /dev/stdout) is written as it is. Returns "PATH: reason" on failure,
// empty on success.
std::string write_file(const std::string& path, std::span<const uint8_t> bytes);
inline std::string write_file(const std::string& path, std::string_view text) {
    return write_file(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

// Whether the user may replace the file at target (when it exists) and
// create files in its folder. Root passes every access() check, so for
// root a file or folder with no write bit at all counts as not writable:
// someone made it read-only on purpose. Returns the reason, empty if so.
std::string cannot_replace(const std::string& target);

// One output of a run, named by the option that asks for it.
struct Output {
    std::string option;  // e.g. "--screenshot", "--dump D (gvram.bin)"
    std::string path;
};

// The first two outputs that name one file (the same path once links and
// the folders are resolved, or the same file where both exist) as
// "OPTION_A PATH_A and OPTION_B PATH_B name one file"; empty when none do.
std::string shared_output(std::span<const Output> outputs);

}  // namespace host

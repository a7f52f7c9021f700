// The files a run writes (state file, screenshot, dump, trace) and the
// checks on their paths made before the run. Every output is written whole
// and atomically through a symbolic link to its target, keeping the mode a
// file already had, so that a run never leaves half a file or turns a
// user's link or read-only bits into something else.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// The path a symbolic link chain ends at (path itself when it is no link);
// the end need not exist. Returns an error message, empty on success.
std::string resolve_links(const std::string& path, std::string& target);

// The descriptor of this process that path leads to through its links
// (/dev/stdout, /dev/fd/3, /proc/self/fd/1), if it does: an output there
// goes into it as the shell opened it (after what a >> file holds), never
// into a file put in its place.
std::optional<int> own_descriptor(const std::string& path);

// An output under way. Into a temporary file beside the target (path with
// its links resolved), which commit() fsyncs and renames over the target;
// an existing file's mode (and owner, where the user may keep it) carries
// over, a new file gets 0666 less the umask. Where nothing can take the
// path's place (a pipe, a device, a descriptor of this process such as
// /dev/stdout) straight into it, as it was opened. Destroyed uncommitted,
// it removes its temporary file and leaves the target as it was. Errors
// read "PATH: reason"; empty on success.
class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    std::string open(const std::string& path);
    int fd() const { return fd_; }
    std::string commit();

private:
    std::string path_;
    std::string target_;
    std::string tmp_;  // empty: written in place, or committed
    int fd_ = -1;
};

// A whole output at once, through an OutputFile.
std::string write_file(const std::string& path, std::span<const uint8_t> bytes);
inline std::string write_file(const std::string& path, std::string_view text) {
    return write_file(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

// Whether the user may replace the file at target (when it exists) and
// create files in its folder. Root passes every access() check, so for
// root a file or folder with no write bit at all counts as not writable:
// someone made it read-only on purpose. Returns the reason, empty if so.
std::string cannot_replace(const std::string& target);

// Before a run: the reason an output at path could not be written at its
// end (cannot_replace on its target), empty if it can or if it is written
// in place.
std::string cannot_write(const std::string& path);

// Before a run: the reason the folder dir could not be made or written
// into at its end, empty if it can.
std::string cannot_make_folder(const std::string& dir);

// One output of a run, named by the option that asks for it.
struct Output {
    std::string option;  // e.g. "--screenshot", "--dump D (gvram.bin)"
    std::string path;
};

// The first two outputs that name one file (the same path once links and
// the folders are resolved, or the same file where both exist) as
// "OPTION_A PATH_A and OPTION_B PATH_B name one file"; empty when none do.
// A character device (/dev/null, a terminal) may take any number of them.
std::string shared_output(std::span<const Output> outputs);

}  // namespace host

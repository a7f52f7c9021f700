#include "host/state_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/files.h"
#include "machine/text_screen.h"

namespace host {

namespace {

// The closing NUL is compared too. Eight bytes of magic and four of version make a 12-byte header.
constexpr char kMagic[8] = {'F', 'G', 'S', 'T', 'A', 'T', 'E', '\0'};
constexpr std::size_t kHeaderSize = sizeof kMagic + 4;

constexpr uint32_t kFirstVersion = 1;

// The fields in file order, for writing and reading alike. M is a Machine
// or a const Machine, C a ConsoleCursor or a const one.
template <typename IO, typename M, typename C>
void fields(IO& io, M& m, C& cursor, uint32_t version) {
    auto& d = m.display;
    io.u16(d.mode_ax);
    io.u16(d.mode_bx);
    io.flag(d.colors_256);
    io.flag(d.graphics_on);
    io.flag(d.text_on);
    io.optional8(d.display_area);
    io.u8(d.palette_index);
    for (auto& p : d.palette) {
        io.u8(p.red);
        io.u8(p.green);
        io.u8(p.blue);
    }
    auto& pegc = m.memory.pegc;
    io.u16(pegc.bank);
    io.u8(pegc.pixel_mode);
    io.u8(pegc.linear_access);
    io.u8(pegc.plane_access);
    io.u16(pegc.pixel_mask);
    io.u16(pegc.raster_op);
    io.u16(m.timer.counter1);
    io.bytes(m.memory.ram.data() + machine::kTextMemory, machine::kTextMemorySize);
    io.bytes(m.memory.gvram.data(), m.memory.gvram.size());
    if (version >= 2) {
        io.below(cursor.column, machine::kTextColumns, "cursor column");
        io.below(cursor.row, machine::kTextRowsInMemory, "cursor row");  // the console keeps it in the scroll area
    }
}

struct Writer {
    std::vector<uint8_t> out;
    void u8(uint8_t v) { out.push_back(v); }
    void u16(uint16_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    }
    void u32(uint32_t v) {
        u16(static_cast<uint16_t>(v));
        u16(static_cast<uint16_t>(v >> 16));
    }
    void flag(bool v) { u8(v ? 1 : 0); }
    void below(uint8_t v, int, const char*) { u8(v); }
    void optional8(const std::optional<uint8_t>& v) {
        flag(v.has_value());
        u8(v.value_or(0));
    }
    void bytes(const uint8_t* data, std::size_t n) { out.insert(out.end(), data, data + n); }
};

// Reads the fields from pos on; stores them only when store is set, so that
// a first pass can check the whole file before anything is loaded. Reads
// the whole file, so that pos is a position in it.
struct Reader {
    std::span<const uint8_t> in;
    bool store = false;
    std::size_t pos = kHeaderSize;
    std::string error;

    void bad(const std::string& what) {
        if (error.empty()) error = what + " at byte " + std::to_string(pos - 1);
    }

    uint8_t get() { return pos < in.size() ? in[pos++] : 0; }
    void u8(uint8_t& v) {
        uint8_t x = get();
        if (store) v = x;
    }
    void u16(uint16_t& v) {
        auto lo = static_cast<unsigned>(get());
        auto hi = static_cast<unsigned>(get());
        if (store) v = static_cast<uint16_t>(lo | (hi << 8));
    }
    void flag(bool& v) {
        uint8_t x = get();
        if (x > 1) bad("a flag that is neither 0 nor 1");
        if (store) v = x != 0;
    }
    void below(uint8_t& v, int limit, const char* what) {
        uint8_t x = get();
        if (x >= limit) bad(std::string("a ") + what + " of " + std::to_string(x) + " (at most " + std::to_string(limit - 1) + ")");
        if (store) v = x;
    }
    void optional8(std::optional<uint8_t>& v) {
        bool present = false;
        flag(present);
        uint8_t x = get();
        if (store) v = present ? std::optional<uint8_t>(x) : std::nullopt;
    }
    void bytes(uint8_t* data, std::size_t n) {
        if (store && pos + n <= in.size()) std::memcpy(data, in.data() + pos, n);
        pos += n;
    }
};

// Counts the bytes of the fields, which have the same size in every machine.
struct Counter {
    std::size_t size = 0;
    void u8(uint8_t) { size += 1; }
    void u16(uint16_t) { size += 2; }
    void flag(bool) { size += 1; }
    void below(uint8_t, int, const char*) { size += 1; }
    void optional8(const std::optional<uint8_t>&) { size += 2; }
    void bytes(const uint8_t*, std::size_t n) { size += n; }
};

std::size_t file_size(const machine::Machine& m, uint32_t version) {
    Counter c;
    const ConsoleCursor cursor;
    fields(c, m, cursor, version);
    return kHeaderSize + c.size;
}

uint32_t read_u32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Whether the file open as fd is the one at path.
bool still_at(int fd, const std::string& path) {
    struct stat held {}, now {};
    return ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &now) == 0 && held.st_dev == now.st_dev &&
           held.st_ino == now.st_ino;
}

}  // namespace

std::vector<uint8_t> encode_state(const machine::Machine& m, ConsoleCursor cursor) {
    Writer w;
    w.out.reserve(file_size(m, kStateVersion));
    w.bytes(reinterpret_cast<const uint8_t*>(kMagic), sizeof kMagic);
    w.u32(kStateVersion);
    fields(w, m, cursor, kStateVersion);
    return std::move(w.out);
}

std::string decode_state(std::span<const uint8_t> bytes, machine::Machine& m, ConsoleCursor& cursor,
                         uint64_t whole_size) {
    if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        return "not a fevergrid state file (no FGSTATE magic)";
    }
    if (bytes.size() < kHeaderSize) return "truncated state file (" + std::to_string(bytes.size()) + " bytes)";
    uint32_t version = read_u32(bytes.data() + sizeof kMagic);
    if (version < kFirstVersion || version > kStateVersion) {
        return "state file version " + std::to_string(version) + ", this machine reads versions " +
               std::to_string(kFirstVersion) + " to " + std::to_string(kStateVersion);
    }
    std::size_t expected = file_size(m, version);
    if (bytes.size() < expected) {
        return "truncated state file (" + std::to_string(bytes.size()) + " of " + std::to_string(expected) + " bytes)";
    }
    if (bytes.size() > expected) {
        return "state file has " + std::to_string(std::max<uint64_t>(whole_size, bytes.size()) - expected) +
               " trailing bytes";
    }
    ConsoleCursor read_cursor;
    Reader check;
    check.in = bytes;
    fields(check, m, read_cursor, version);
    if (!check.error.empty()) return "corrupt state file: " + check.error;
    Reader load;
    load.in = bytes;
    load.store = true;
    fields(load, m, read_cursor, version);
    cursor = read_cursor;
    return {};
}

StateLoad load_state_file(const std::string& path, machine::Machine& m, ConsoleCursor& cursor,
                          std::string& error) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        if (errno == ENOENT) return StateLoad::missing;
        error = "cannot read state file " + path + ": " + std::strerror(errno);
        return StateLoad::refused;
    }
    // One byte more than a whole file may hold, to see trailing bytes.
    std::vector<uint8_t> bytes(file_size(m, kStateVersion) + 1);
    std::size_t n = std::fread(bytes.data(), 1, bytes.size(), f);
    bool read_error = std::ferror(f) != 0;
    struct stat st {};
    uint64_t whole_size = ::fstat(fileno(f), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
    std::fclose(f);
    if (read_error) {
        error = "cannot read state file " + path + " (is it a regular file?)";
        return StateLoad::refused;
    }
    bytes.resize(n);
    std::string why = decode_state(bytes, m, cursor, whole_size);
    if (!why.empty()) {
        error = path + ": " + why;
        return StateLoad::refused;
    }
    return StateLoad::loaded;
}

std::string save_state_file(const std::string& path, const machine::Machine& m, ConsoleCursor cursor) {
    std::string error = write_file(path, encode_state(m, cursor));
    return error.empty() ? error : "cannot save state file " + error;
}

std::string StateLock::acquire(const std::string& path) {
    release();
    std::string target;
    if (std::string why = resolve_links(path, target); !why.empty()) return "state file " + path + ": " + why;
    std::string shown = target == path ? path : path + " (a link to " + target + ")";
    // Saved by a rename: never into a descriptor of the run (/dev/stdout).
    if (own_descriptor(path)) return "state file " + path + " is not a regular file but a descriptor of the run";
    if (std::string why = cannot_replace(target); !why.empty()) {
        return "state file " + shown + " cannot be saved: " + why;
    }
    std::string lock = lock_path(target);
    // A few rounds at most: each is lost only to a run that ended meanwhile.
    for (int round = 0; round < 100; ++round) {
        int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0) return "cannot make the lock file " + lock + ": " + std::strerror(errno);
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            int e = errno;
            ::close(fd);
            if (e == EWOULDBLOCK) return "state file " + shown + " is in use by another run (it holds " + lock + ")";
            return "cannot lock " + lock + ": " + std::strerror(e);
        }
        if (still_at(fd, lock)) {
            fd_ = fd;
            lock_path_ = lock;
            return {};
        }
        ::close(fd);  // removed by the run that held it: lock the one at the path now
    }
    return "cannot lock " + lock + ": it keeps being replaced";
}

void StateLock::release() {
    if (fd_ < 0) return;
    // A lock file is empty: one with something in it is a file of the
    // user's that happens to bear the name, and stays.
    struct stat st {};
    if (::fstat(fd_, &st) == 0 && st.st_size == 0 && still_at(fd_, lock_path_)) ::unlink(lock_path_.c_str());
    ::close(fd_);
    fd_ = -1;
}

}  // namespace host

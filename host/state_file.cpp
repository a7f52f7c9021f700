#include "host/state_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace host {

namespace {

constexpr char kMagic[8] = {'F', 'G', 'S', 'T', 'A', 'T', 'E', '\0'};
constexpr std::size_t kHeaderSize = sizeof kMagic + 4;

// The fields in file order, for writing and reading alike. M is a Machine
// or a const Machine.
template <typename IO, typename M>
void fields(IO& io, M& m) {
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
    void optional8(const std::optional<uint8_t>& v) {
        flag(v.has_value());
        u8(v.value_or(0));
    }
    void bytes(const uint8_t* data, std::size_t n) { out.insert(out.end(), data, data + n); }
};

// Reads the fields; stores them only when store is set, so that a first
// pass can check the whole file before anything is loaded.
struct Reader {
    std::span<const uint8_t> in;
    bool store = false;
    std::size_t pos = 0;
    std::string error;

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
        if (x > 1 && error.empty()) error = "a flag at byte " + std::to_string(pos - 1) + " is neither 0 nor 1";
        if (store) v = x != 0;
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
    void optional8(const std::optional<uint8_t>&) { size += 2; }
    void bytes(const uint8_t*, std::size_t n) { size += n; }
};

std::size_t body_size(const machine::Machine& m) {
    Counter c;
    fields(c, m);
    return c.size;
}

uint32_t read_u32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

std::vector<uint8_t> encode_state(const machine::Machine& m) {
    Writer w;
    w.out.reserve(kHeaderSize + body_size(m));
    w.bytes(reinterpret_cast<const uint8_t*>(kMagic), sizeof kMagic);
    w.u32(kStateVersion);
    fields(w, m);
    return std::move(w.out);
}

std::string decode_state(std::span<const uint8_t> bytes, machine::Machine& m) {
    if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        return "not a fevergrid state file (no FGSTATE magic)";
    }
    if (bytes.size() < kHeaderSize) return "truncated state file (" + std::to_string(bytes.size()) + " bytes)";
    uint32_t version = read_u32(bytes.data() + sizeof kMagic);
    if (version != kStateVersion) {
        return "state file version " + std::to_string(version) + ", this machine reads version " +
               std::to_string(kStateVersion);
    }
    std::size_t expected = kHeaderSize + body_size(m);
    if (bytes.size() < expected) {
        return "truncated state file (" + std::to_string(bytes.size()) + " of " + std::to_string(expected) + " bytes)";
    }
    if (bytes.size() > expected) {
        return "state file has " + std::to_string(bytes.size() - expected) + " trailing bytes";
    }
    Reader check;
    check.in = bytes.subspan(kHeaderSize);
    fields(check, m);
    if (!check.error.empty()) return "corrupt state file: " + check.error;
    Reader load;
    load.in = bytes.subspan(kHeaderSize);
    load.store = true;
    fields(load, m);
    return {};
}

StateLoad load_state_file(const std::string& path, machine::Machine& m, std::string& error) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        if (errno == ENOENT) return StateLoad::missing;
        error = "cannot read state file " + path + ": " + std::strerror(errno);
        return StateLoad::refused;
    }
    // One byte more than a whole file may hold, to see trailing bytes.
    std::vector<uint8_t> bytes(kHeaderSize + body_size(m) + 1);
    std::size_t n = std::fread(bytes.data(), 1, bytes.size(), f);
    bool read_error = std::ferror(f) != 0;
    std::fclose(f);
    if (read_error) {
        error = "cannot read state file " + path + " (is it a regular file?)";
        return StateLoad::refused;
    }
    bytes.resize(n);
    std::string why = decode_state(bytes, m);
    if (!why.empty()) {
        error = path + ": " + why;
        return StateLoad::refused;
    }
    return StateLoad::loaded;
}

std::string save_state_file(const std::string& path, const machine::Machine& m) {
    std::vector<uint8_t> bytes = encode_state(m);
    std::string tmp = path + ".tmp.XXXXXX";
    int fd = mkstemp(tmp.data());
    if (fd < 0) return "cannot save state file " + path + ": " + std::strerror(errno);
    // mkstemp makes the file private; give it the usual mode.
    mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, static_cast<mode_t>(0666 & ~mask));
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) break;
        done += static_cast<std::size_t>(w);
    }
    int saved_errno = errno;
    bool ok = done == bytes.size() && fsync(fd) == 0;
    if (!ok && done == bytes.size()) saved_errno = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        saved_errno = errno;
    }
    if (ok && std::rename(tmp.c_str(), path.c_str()) != 0) {
        ok = false;
        saved_errno = errno;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        return "cannot save state file " + path + ": " + std::strerror(saved_errno);
    }
    return {};
}

}  // namespace host

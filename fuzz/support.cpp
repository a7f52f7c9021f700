#include "fuzz/support.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace fuzz {

void fail(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::fputs("fuzz target: ", ::stderr);
    std::vfprintf(::stderr, format, args);
    std::fputc('\n', ::stderr);
    va_end(args);
    std::abort();
}

void Host::console_write(uint16_t handle, const uint8_t* data, uint16_t count) {
    std::string& to = handle == 1 ? out : err;
    if (to.size() < kKeptBytes) to.append(reinterpret_cast<const char*>(data), count);
}

void Host::key_wanted() {
    ++keys_wanted;
    machine::the_machine().keyboard.push(wanted_key ? wanted_key() : kReturn);
}

machine::Machine& power_on(machine::Host* host) {
    machine::Machine& m = machine::the_machine();
    m.set_trace({});
    m.attach(host);
    m.power_on();
    return m;
}

void poke_work_area(Bytes& in, machine::Machine& m) {
    constexpr uint32_t kWorkArea = 0x0400;
    constexpr uint32_t kWorkAreaSize = 0x0200;
    while (!in.empty()) {
        // Bytes 05h 03h 7Fh give 0305h, which modulo 200h is 105h, so 7Fh lands at 0505h. A
        // cut-off last group is filled up with zeros.
        const uint32_t offset = kWorkArea + in.u16() % kWorkAreaSize;
        m.memory.ram[offset] = in.u8();
    }
}

bool all_bytes_are(const uint8_t* first, std::size_t count, uint8_t value) {
    // Every byte equals the one after it, and the first is value.
    return count == 0 || (first[0] == value && std::memcmp(first, first + 1, count - 1) == 0);
}

bool picture_is(const machine::Memory& memory, uint8_t value) {
    constexpr std::size_t kClearedBytes = 10 * 32768;
    return all_bytes_are(memory.gvram.data(), kClearedBytes, value);
}

Streams::Streams(const std::string& input) : input_(input), saved_in_(stdin), saved_err_(stderr) {
    // fmemopen refuses an empty buffer; an empty input is /dev/null.
    in_ = input_.empty() ? std::fopen("/dev/null", "r") : fmemopen(input_.data(), input_.size(), "r");
    err_ = open_memstream(&err_buffer_, &err_size_);
    if (in_ == nullptr || err_ == nullptr) fail("cannot set up the standard streams");
    stdin = in_;
    stderr = err_;
}

Streams::~Streams() {
    stdin = saved_in_;
    stderr = saved_err_;
    std::fclose(in_);
    std::fclose(err_);
    // open_memstream leaves the buffer to its caller, and fclose may still update it, so it is
    // freed last.
    std::free(err_buffer_);
}

std::string Streams::err() {
    // The buffer pointer and size are brought up to date only by a flush or close.
    std::fflush(err_);
    return std::string(err_buffer_ != nullptr ? err_buffer_ : "", err_size_);
}

uint16_t final_key_result(uint16_t key) {
    const auto character = static_cast<uint8_t>(key);
    const auto scan = static_cast<uint8_t>(key >> 8);
    if (character == 0x3E || scan == 0x3E) return character;  // > or HOME: cleared
    if (scan == 0x1C) return 0;                                // RETURN: restored
    return key;
}

// Puts back the bytes add() copied, so a global must be added while it still holds its start
// value.
void StartValues::restore() {
    for (auto& [where, bytes] : saved_) std::memcpy(where, bytes.data(), bytes.size());
}

}  // namespace fuzz

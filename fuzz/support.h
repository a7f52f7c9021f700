// What the fuzz targets share: a reader over the fuzzer's bytes, a machine
// host that answers a program run in this process, the standard streams of
// such a run, the globals put back to their program-start values before
// every input, and the way a target reports a broken promise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "machine/machine.h"

namespace fuzz {

// Aborts with a message, so that libFuzzer keeps the input as a crash.
[[noreturn]] void fail(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The fuzzer's bytes, taken from the front; past the end every read is 0.
class Bytes {
public:
    Bytes(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool empty() const { return pos_ >= size_; }
    uint8_t u8() { return pos_ < size_ ? data_[pos_++] : 0; }
    uint16_t u16() {
        const uint8_t low = u8();
        return static_cast<uint16_t>(low | (static_cast<unsigned>(u8()) << 8));
    }
    // Everything not taken yet.
    std::string rest() {
        std::string s(reinterpret_cast<const char*>(data_ + pos_), size_ - pos_);
        pos_ = size_;
        return s;
    }

private:
    const uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// The machine's hooks during one run in this process. Console writes are
// kept (up to a limit); a waiting read gets the key of wanted_key, RETURN
// when none is set; every key-buffer sense calls on_sense first.
class Host final : public machine::Host {
public:
    static constexpr uint16_t kReturn = 0x1C0D;
    static constexpr std::size_t kKeptBytes = 1 << 16;

    std::string err;  // handle 2
    std::string out;  // handle 1
    std::function<void(uint32_t n)> on_sense;
    std::function<uint16_t()> wanted_key;
    uint32_t keys_wanted = 0;
    machine::TimeOfDay time{12, 34, 56, 0};

    void console_write(uint16_t handle, const uint8_t* data, uint16_t count) override;
    void console_cursor(uint8_t /*column*/, uint8_t /*row*/) override {}
    void before_sense(uint32_t n) override {
        if (on_sense) on_sense(n);
    }
    void key_wanted() override;
    machine::TimeOfDay time_of_day() override { return time; }
};

// The machine switched on with host attached (nullptr for none), no trace.
machine::Machine& power_on(machine::Host* host);

// The rest of the input as pairs of an offset into the BIOS work area
// (16 bits, taken modulo 200h from 0000:0400h) and a byte to put there.
void poke_work_area(Bytes& in, machine::Machine& m);

// Whether the count bytes from first all hold value.
bool all_bytes_are(const uint8_t* first, std::size_t count, uint8_t value);

// Whether banks 0 to 9 of the graphics memory, which clear_vram_256 clears
// (the 640x480 picture and the rows after it), all hold value.
bool picture_is(const machine::Memory& memory, uint8_t value);

// For one program run: standard input reads `input`, standard error goes
// to a buffer (kept in `err`); both are put back when this ends.
class Streams {
public:
    explicit Streams(const std::string& input);
    ~Streams();
    Streams(const Streams&) = delete;
    Streams& operator=(const Streams&) = delete;
    // What the run wrote to standard error so far.
    std::string err();

private:
    std::string input_;
    FILE* in_ = nullptr;
    FILE* err_ = nullptr;
    char* err_buffer_ = nullptr;
    std::size_t err_size_ = 0;
    FILE* saved_in_;
    FILE* saved_err_;
};

// Globals kept as they stood when each was added, and put back by every
// restore(): the program-start values, when they are added before anything
// runs.
class StartValues {
public:
    template <class T>
    void add(T& global) {
        auto* p = reinterpret_cast<uint8_t*>(&global);
        saved_.emplace_back(p, std::vector<uint8_t>(p, p + sizeof global));
    }
    void restore();

private:
    std::vector<std::pair<uint8_t*, std::vector<uint8_t>>> saved_;
};

// The display layer's own state (the saved display mode, the final key's
// character, the last DOS error), added to s as it stands now; back at its
// program-start values.
void add_display_globals(StartValues& s);
void restore_display_start();

// What leaving the 256-colour screen gives for a final key: the character
// of > or HOME (which clear the picture), 0 for RETURN (which restores the
// mode), the key data of any other key (which keeps the picture).
uint16_t final_key_result(uint16_t key);

// Every global of the simulation, added to s as it stands now; every one,
// and the display layer's, back at its program-start values (sim_start.cpp;
// the simulation's targets only).
void add_simulation_globals(StartValues& s);
void restore_program_start();

}  // namespace fuzz

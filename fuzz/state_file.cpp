// The state-file loader on arbitrary bytes, decoded and read from a file. A
// file it refuses must leave the machine exactly as it was; a file it takes
// must give a machine whose own state file reads back to the same machine.
//
// With FG_FUZZ_SEED_DIR set, the target first writes whole state files
// into that directory (a machine just switched on, and one that shows a
// 256-colour picture), seeds too large to keep in the repository.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "fuzz/support.h"
#include "host/state_file.h"

namespace {

void write_seed(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
        fuzz::fail("cannot write the seed %s", path.c_str());
    }
    std::fclose(f);
}

void write_seeds(const char* dir) {
    machine::Machine& m = fuzz::power_on(nullptr);
    write_seed(std::string(dir) + "/power_on.state", host::encode_state(m, {}));
    m.display.mode_ax = 0x000C;
    m.display.mode_bx = 0x3200;
    m.display.colors_256 = true;
    m.display.graphics_on = true;
    m.display.display_area = 0xC0;
    for (std::size_t i = 0; i < m.display.palette.size(); ++i) {
        m.display.palette[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 3)};
    }
    m.memory.pegc.bank = 9;
    m.timer.counter1 = 1229;
    for (std::size_t i = 0; i < m.memory.gvram.size(); i += 97) m.memory.gvram[i] = static_cast<uint8_t>(i);
    write_seed(std::string(dir) + "/picture.state", host::encode_state(m, {}));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    if (const char* dir = std::getenv("FG_FUZZ_SEED_DIR")) write_seeds(dir);
    return 0;
}

// A machine with something to lose, and its state file.
static machine::Machine& fresh_machine() {
    machine::Machine& m = fuzz::power_on(nullptr);
    m.memory.gvram[12345] = 0x77;
    m.display.palette[3].green = 9;
    return m;
}

// The input as a file for load_state_file: a memory file, rewritten for
// every input, reached by its /proc path.
std::string as_file(const uint8_t* data, std::size_t size) {
    static const int fd = memfd_create("state", 0);
    if (fd < 0 || ftruncate(fd, 0) != 0 ||
        (size > 0 && pwrite(fd, data, size, 0) != static_cast<ssize_t>(size))) {
        fuzz::fail("cannot write the input to a memory file");
    }
    return "/proc/self/fd/" + std::to_string(fd);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const std::vector<uint8_t> before = host::encode_state(fresh_machine(), {});
    // Only a file that was taken changes the machine for the next input.
    static bool loaded = true;
    machine::Machine& m = loaded ? fresh_machine() : machine::the_machine();
    loaded = false;

    host::ConsoleCursor cursor;
    const std::string error = host::decode_state(std::span<const uint8_t>(data, size), m, cursor);
    const std::vector<uint8_t> after = host::encode_state(m, cursor);
    // The loader, from the same bytes in a file, must decide the same.
    const std::string path = as_file(data, size);
    std::string load_error;
    if (!error.empty()) {
        if (after != before) fuzz::fail("a refused state file changed the machine: %s", error.c_str());
        if (host::load_state_file(path, m, cursor, load_error) != host::StateLoad::refused || load_error.empty() ||
            host::encode_state(m, cursor) != before) {
            fuzz::fail("the loader took or half-took what decoding refused: %s", error.c_str());
        }
        return 0;
    }
    loaded = true;
    // The first version lacks the cursor's two bytes.
    if (size != before.size() && !(size == before.size() - 2 && data[8] == 1)) {
        fuzz::fail("a state file of %zu bytes taken", size);
    }
    const std::string again = host::decode_state(after, m, cursor);
    if (!again.empty()) fuzz::fail("the machine's own state file is refused: %s", again.c_str());
    if (host::encode_state(m, cursor) != after) fuzz::fail("the state file does not read back");
    if (host::load_state_file(path, fresh_machine(), cursor, load_error) != host::StateLoad::loaded ||
        host::encode_state(m, cursor) != after) {
        fuzz::fail("the loader refused or changed a good state file: %s", load_error.c_str());
    }
    return 0;
}

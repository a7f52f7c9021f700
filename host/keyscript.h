// Key scripts: the keys a headless run (or a test) types. Whitespace-
// separated tokens [@N:]KEY, '#' to the end of the line a comment; KEY is a
// name of host/keys.h or 0xHHHH raw key data. A timed token enters the key
// buffer just before the N-th key-buffer sense answers; untimed tokens go,
// in order, to waiting reads that find the buffer empty.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace host {

struct TimedKey {
    uint32_t sense = 0;   // 1 = the first sense
    uint16_t key_data = 0;
};

struct KeyScript {
    std::vector<TimedKey> timed;     // ordered by sense; script order within one sense
    std::vector<uint16_t> untimed;   // script order
};

// Pure: any bytes in, a script or an error naming the offending token.
// Returns the error message, empty on success.
std::string parse_key_script(std::string_view text, KeyScript& out);

// Hands out a script's keys as the run asks for them.
class KeyFeeder {
public:
    explicit KeyFeeder(KeyScript script) : script_(std::move(script)) {}
    // Timed keys for sense n, in order; senses must come in increasing order.
    template <typename Push>
    void before_sense(uint32_t n, Push push) {
        while (next_timed_ < script_.timed.size() && script_.timed[next_timed_].sense <= n) {
            if (script_.timed[next_timed_].sense == n) push(script_.timed[next_timed_].key_data);
            ++next_timed_;
        }
    }
    // The next untimed key; false when none is left.
    bool next_untimed(uint16_t& key_data) {
        if (next_untimed_ >= script_.untimed.size()) return false;
        key_data = script_.untimed[next_untimed_++];
        return true;
    }

private:
    KeyScript script_;
    std::size_t next_timed_ = 0;
    std::size_t next_untimed_ = 0;
};

}  // namespace host

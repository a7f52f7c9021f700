// The keyboard BIOS's key buffer: 16 key data words, scan code high and
// character code low; a key that arrives when it is full is dropped.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace machine {

class Keyboard {
public:
    static constexpr std::size_t kCapacity = 16;

    bool push(uint16_t key_data);           // false when the buffer was full
    bool empty() const { return count_ == 0; }
    std::size_t size() const { return count_; }
    uint16_t front() const;                 // the oldest key; 0 when empty
    uint16_t pop();                         // takes the oldest key; 0 when empty
    void clear();

private:
    std::array<uint16_t, kCapacity> keys_{};
    std::size_t head_ = 0;
    std::size_t count_ = 0;
};

}  // namespace machine

// The keyboard BIOS's ring of 16 key data words.
#include "machine/keyboard.h"

namespace machine {

bool Keyboard::push(uint16_t key_data) {
    if (count_ == kCapacity) return false;  // the BIOS drops a key that finds the buffer full
    keys_[(head_ + count_) % kCapacity] = key_data;
    ++count_;
    return true;
}

uint16_t Keyboard::front() const {
    return count_ == 0 ? 0 : keys_[head_];
}

uint16_t Keyboard::pop() {
    if (count_ == 0) return 0;
    uint16_t key = keys_[head_];
    head_ = (head_ + 1) % kCapacity;
    --count_;
    return key;
}

void Keyboard::clear() {
    head_ = 0;
    count_ = 0;
}

}  // namespace machine

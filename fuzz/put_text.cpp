// put_text on arbitrary byte strings at any column and row, with any
// attribute. A text of n bytes may write only the n cells from its first
// one (code words, and attribute words 2000h above them, offsets wrapping
// in the text segment), every attribute word it writes is the attribute,
// and nothing else of the machine's memory changes.
//
// Input: column, row, attribute (16 bits each), then the text (cut at its
// first NUL, at most 4,096 bytes so that its code and attribute cells
// never overlap).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/support.h"
#include "pc98/pc98.h"

namespace {

constexpr std::size_t kMaxText = 4096;
constexpr uint32_t kTextSegmentBase = 0xA0000;

std::vector<uint8_t> ram_before;
std::vector<uint8_t> gvram_before;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::Bytes in(data, size);
    machine::Machine& m = fuzz::power_on(nullptr);
    const auto column = static_cast<int16_t>(in.u16());
    const auto row = static_cast<int16_t>(in.u16());
    const uint16_t attribute = in.u16();
    std::string text = in.rest();
    text.resize(std::min(std::strlen(text.c_str()), kMaxText));

    ram_before.assign(m.memory.ram.begin(), m.memory.ram.end());
    gvram_before.assign(m.memory.gvram.begin(), m.memory.gvram.end());
    if (put_text(column, row, attribute, text.c_str()) != 0) fuzz::fail("put_text gave non-zero");

    // Which bytes of the text segment (A000:0000h to FFFFh) the text may write.
    std::vector<uint8_t> may(0x10000, 0);
    const auto first = static_cast<uint16_t>((static_cast<uint16_t>(row) * 80u + static_cast<uint16_t>(column)) * 2u);
    for (std::size_t k = 0; k < text.size(); ++k) {
        const auto code = static_cast<uint16_t>(first + 2 * k);
        const auto attr = static_cast<uint16_t>(code + 0x2000u);
        may[code] = may[static_cast<uint16_t>(code + 1)] = 1;
        may[attr] = may[static_cast<uint16_t>(attr + 1)] = 2;
    }
    // The segment's lower half is ordinary RAM, its upper half the graphics
    // window onto bank 0 (the bank register is not touched).
    const uint8_t* now_low = m.memory.ram.data() + kTextSegmentBase;
    const uint8_t* now_high = m.memory.gvram.data();
    const uint8_t* was_low = ram_before.data() + kTextSegmentBase;
    const uint8_t* was_high = gvram_before.data();
    constexpr uint32_t kBlock = 256;  // blocks that did not change are skipped whole
    for (uint32_t offset = 0; offset < 0x10000; ++offset) {
        const bool low = offset < 0x8000;
        if (offset % kBlock == 0) {
            const uint8_t* was = low ? was_low + offset : was_high + offset - 0x8000;
            const uint8_t* now = low ? now_low + offset : now_high + offset - 0x8000;
            if (std::memcmp(was, now, kBlock) == 0) {
                offset += kBlock - 1;
                continue;
            }
        }
        const uint8_t before = low ? was_low[offset] : was_high[offset - 0x8000];
        const uint8_t after = low ? now_low[offset] : now_high[offset - 0x8000];
        if (before == after) continue;
        if (may[offset] == 0) fuzz::fail("byte A000:%04x written outside the text's cells", offset);
        if (may[offset] == 2) {
            const uint16_t word = m.read16(kTextSegmentBase + (offset & ~1u));
            if (word != attribute) fuzz::fail("attribute word %04x at A000:%04x", word, offset & ~1u);
        }
    }
    // Everything outside the text segment and its window stays.
    if (!std::equal(ram_before.begin(), ram_before.begin() + kTextSegmentBase, m.memory.ram.begin()) ||
        !std::equal(ram_before.begin() + 0xB0000, ram_before.end(), m.memory.ram.begin() + 0xB0000) ||
        !std::equal(gvram_before.begin() + 0x8000, gvram_before.end(), m.memory.gvram.begin() + 0x8000)) {
        fuzz::fail("memory outside the text segment changed");
    }
    return 0;
}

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
    for (uint32_t offset = 0; offset < 0x10000; ++offset) {
        const uint32_t address = kTextSegmentBase + offset;
        // The upper half of the segment is the graphics window onto bank 0.
        const uint8_t before = address < 0xA8000 ? ram_before[address] : gvram_before[address - 0xA8000];
        const uint8_t after = m.read8(address);
        if (before == after) continue;
        if (may[offset] == 0) fuzz::fail("byte A000:%04x written outside the text's cells", offset);
        if (may[offset] == 2) {
            const uint16_t word = m.read16(address & ~1u);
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

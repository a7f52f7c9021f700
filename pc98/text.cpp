// The PC-98 text screen: Shift-JIS texts written straight into text memory,
// a double-byte character as its two JIS cells; the BIOS fill; the bottom
// row; the console cursor.
#include "pc98/pc98.h"
#include "pc98/platform.h"
#include "pc98/text_length.h"

namespace {

constexpr uint16_t DOS_TEXT_SEGMENT_WORD = 0x0032;
constexpr uint16_t DOS_FKEY_LINE_SHOWN = 0x0111;
constexpr uint16_t DOS_SCROLL_LAST_ROW = 0x0112;

// JIS X 0201 shows 5Ch as the yen sign; the text screen keeps a backslash at EEh.
constexpr uint8_t ASCII_BACKSLASH = 0x5C;
constexpr uint16_t BACKSLASH_CELL = 0x00EE;

uint16_t cell_segment(uint32_t address) {
    return static_cast<uint16_t>(address >> 16);
}

uint16_t cell_offset(uint32_t address) {
    return static_cast<uint16_t>(address);
}

// The code word, then the attribute word 2000h above it; the offset wraps
// within the segment.
uint16_t put_cell(uint16_t segment, uint16_t offset, uint16_t code, uint16_t attribute) {
    poke16(segment, offset, code);
    poke16(segment, static_cast<uint16_t>(offset + TEXT_ATTRIBUTE_OFFSET), attribute);
    return static_cast<uint16_t>(offset + 2u);
}

bool is_lead_byte(uint8_t b) {
    return (b >= 0x80 && b <= 0x9F) || b >= 0xE0;
}

// The standard Shift-JIS to JIS X 0208 arithmetic on 8-bit values; the
// result is j1 in the high byte and j2 in the low byte.
uint16_t shift_jis_to_jis(uint8_t s1, uint8_t s2) {
    auto t = static_cast<uint8_t>(s1 < 0xA0 ? s1 - 0x70 : s1 - 0xB0);
    if (s2 >= 0x80) {
        s2 = static_cast<uint8_t>(s2 - 1);
    }
    t = static_cast<uint8_t>(2 * t);
    if (s2 >= 0x9E) {
        s2 = static_cast<uint8_t>(s2 - 0x5E);
    } else {
        t = static_cast<uint8_t>(t - 1);
    }
    s2 = static_cast<uint8_t>(s2 - 0x1F);
    return static_cast<uint16_t>((t << 8) | s2);
}

uint16_t code_word(uint8_t low, uint8_t high) {
    return static_cast<uint16_t>((high << 8) | low);
}

}  // namespace

uint16_t text_vram_segment() {
    return peek16(DOS_WORK_SEGMENT, DOS_TEXT_SEGMENT_WORD);
}

uint32_t text_cell_address(int16_t column, int16_t row) {
    const auto cell = static_cast<uint16_t>(static_cast<uint16_t>(row) * TEXT_COLUMNS +
                                            static_cast<uint16_t>(column));
    const auto offset = static_cast<uint16_t>(cell * 2u);
    return (static_cast<uint32_t>(text_vram_segment()) << 16) | offset;
}

uint16_t put_text_cells(const char* text, uint16_t count, uint32_t cell_address,
                        uint16_t attribute) {
    const uint16_t segment = cell_segment(cell_address);
    uint16_t offset = cell_offset(cell_address);
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    while (count > 0) {
        const uint8_t b = bytes[0];
        if (!is_lead_byte(b)) {
            const uint16_t code = b == ASCII_BACKSLASH ? BACKSLASH_CELL : b;
            offset = put_cell(segment, offset, code, attribute);
            ++bytes;
            --count;
            continue;
        }
        // A lead byte without its trail byte ends the text.
        if (count < 2 || bytes[1] == 0) {
            break;
        }
        const uint8_t s2 = bytes[1];
        uint8_t low = 0;
        uint8_t high = 0;
        if (b < 0xF0) {
            const uint16_t jis = shift_jis_to_jis(b, s2);
            low = static_cast<uint8_t>((jis >> 8) - 0x20);
            high = static_cast<uint8_t>(jis);
        } else {
            // Not converted: the pair goes to the cells as it stands.
            low = static_cast<uint8_t>(s2 - 0x20);
            high = b;
        }
        offset = put_cell(segment, offset, code_word(low, high), attribute);
        offset = put_cell(segment, offset, code_word(low, static_cast<uint8_t>(high + 0x80)),
                          attribute);
        bytes += 2;
        count = static_cast<uint16_t>(count - 2);
    }
    return 0;
}

uint16_t put_text(int16_t column, int16_t row, uint16_t attribute, const char* text) {
    return put_text_cells(text, text_length(text), text_cell_address(column, row), attribute);
}

void fill_text_screen(uint16_t cell) {
    Regs r;
    r.ax = 0x1600;
    r.dx = cell;  // DL character code, DH attribute
    int18(r);
}

void clear_text_screen() {
    fill_text_screen(static_cast<uint16_t>((ATTR_WHITE << 8) | 0x20));
}

uint16_t text_bottom_row() {
    const uint8_t last_scroll_row = peek8(DOS_WORK_SEGMENT, DOS_SCROLL_LAST_ROW);
    const uint8_t fkey_line = peek8(DOS_WORK_SEGMENT, DOS_FKEY_LINE_SHOWN);
    // The function-key line, while shown, is the row below the scroll area.
    return fkey_line != 0 ? static_cast<uint8_t>(last_scroll_row + 1) : last_scroll_row;
}

void set_text_cursor(uint16_t column, uint16_t row) {
    Regs r;
    r.ax = 0x0300;
    r.cx = 0x0010;
    r.dx = static_cast<uint16_t>(((row & 0x00FFu) << 8) | (column & 0x00FFu));
    intdc(r);
}

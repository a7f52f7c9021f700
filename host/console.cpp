#include "host/console.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <utility>

#include "host/charset.h"

namespace host {

namespace {

using machine::kTextAttributePlane;
using machine::kTextColumns;
using machine::kTextSpace;
using machine::kTextWhite;

// JIS X 0208 2-2Eh, the geta mark: what a Japanese console shows for a
// double-byte character it cannot convert.
constexpr uint8_t kGetaJ1 = 0x22;
constexpr uint8_t kGetaJ2 = 0x2E;

// A CSI parameter: 0 unless it is all digits, at most 255.
unsigned csi_number(std::string_view s) {
    unsigned v = 0;
    auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (end != s.data() + s.size()) return 0;
    if (error == std::errc::result_out_of_range) return 255;
    return std::min(v, 255u);
}

}  // namespace

Console::Console(machine::Machine& m, Sink sink, bool to_terminal)
    : m_(m), sink_(std::move(sink)), to_terminal_(to_terminal) {}

Console::~Console() {
    // A CR that ended the output: no LF came to take its place.
    if (cr_held_ && sink_) sink_("\r");
}

void Console::write(const uint8_t* data, std::size_t count) {
    copying_ = true;
    for (std::size_t i = 0; i < count; ++i) put_byte(data[i]);
    send_copy();
}

void Console::echo(std::string_view bytes, bool copied) {
    const std::size_t first_drawn = first_byte_left_on_screen(bytes);
    copying_ = copied;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        drawing_ = i >= first_drawn;
        put_byte(static_cast<uint8_t>(bytes[i]));
    }
    drawing_ = true;
    copying_ = true;
    send_copy();
}

// What an echo draws before the last scroll_end() + 1 scrolls it makes is
// scrolled away by them, so a long line's echo is walked through without
// drawing up to there: it costs the same whatever the line's length.
std::size_t Console::first_byte_left_on_screen(std::string_view bytes) {
    // Only on the text memory of power-on, plain memory that holds no byte
    // of the work area the walk reads.
    if (m_.read16(machine::linear(machine::kDosWorkSegment, machine::kTextSegmentWord)) !=
        machine::kTextMemory >> 4) {
        return 0;
    }
    const uint8_t column = column_;
    const uint8_t row = row_;
    const uint8_t lead = lead_;
    const Escape escape = escape_;
    std::string params = params_;
    Walk walk;
    walk_ = &walk;
    drawing_ = false;
    copying_ = false;
    for (; walk.byte < bytes.size(); ++walk.byte) put_byte(static_cast<uint8_t>(bytes[walk.byte]));
    walk_ = nullptr;
    drawing_ = true;
    copying_ = true;
    column_ = column;
    row_ = row;
    lead_ = lead;
    escape_ = escape;
    params_ = std::move(params);
    const std::size_t rows = scroll_end() + 1u;
    return walk.scrolls < rows ? 0 : walk.at[walk.scrolls % rows];
}

void Console::send_copy() {
    if (!out_.empty() && sink_) sink_(out_);
    out_.clear();
}

void Console::copy(std::string_view utf8) {
    if (cr_held_) {
        cr_held_ = false;
        if (utf8 == "\n") {
            out_ += '\n';
            return;
        }
        out_ += '\r';
    }
    if (utf8 == "\r") {
        cr_held_ = true;
        return;
    }
    out_ += utf8;
}

void Console::copy_byte(uint8_t b) {
    if (!copying_) return;
    if (b < 0x80) {
        copy(std::string_view(reinterpret_cast<const char*>(&b), 1));  // ASCII is itself in UTF-8
    } else {
        copy(cp932_to_utf8(&b, 1));
    }
}

uint8_t Console::scroll_end() const {
    uint8_t end = m_.read8(machine::linear(machine::kDosWorkSegment, machine::kScrollEndByte));
    return std::min<uint8_t>(end, machine::kTextRowsInMemory - 1);
}

void Console::keep_cursor_on_screen() {
    row_ = std::min(row_, scroll_end());
    column_ = std::min<uint8_t>(column_, kTextColumns - 1);
}

void Console::set_cursor(uint8_t column, uint8_t row) {
    column_ = column;
    row_ = row;
    keep_cursor_on_screen();
}

uint32_t Console::cell_address(uint8_t column, uint8_t row, uint16_t plane) const {
    return cell_address(m_.read16(machine::linear(machine::kDosWorkSegment, machine::kTextSegmentWord)), column, row,
                        plane);
}

uint32_t Console::cell_address(uint16_t segment, uint8_t column, uint8_t row, uint16_t plane) {
    // The offset is a 16-bit quantity, as on the machine.
    auto offset = static_cast<uint16_t>((static_cast<unsigned>(row) * kTextColumns + column) * 2u + plane);
    return machine::linear(segment, offset);
}

void Console::store_cell(uint8_t column, uint8_t row, uint16_t code, uint16_t attribute) {
    if (!drawing_) return;
    m_.write16(cell_address(column, row, 0), code);
    m_.write16(cell_address(column, row, kTextAttributePlane), attribute);
}

void Console::clear_rows(uint8_t first, uint8_t last) {
    for (unsigned r = first; r <= last; ++r) {
        for (uint8_t c = 0; c < kTextColumns; ++c) store_cell(c, static_cast<uint8_t>(r), kTextSpace, kTextWhite);
    }
}

void Console::line_feed() {
    uint8_t end = scroll_end();
    if (row_ < end) {
        ++row_;
        return;
    }
    if (walk_ != nullptr) walk_->at[walk_->scrolls++ % (end + 1u)] = walk_->byte;
    // The scroll area moves up by one row; the bottom row comes up blank.
    const uint16_t segment = m_.read16(machine::linear(machine::kDosWorkSegment, machine::kTextSegmentWord));
    for (unsigned r = 1; drawing_ && r <= end; ++r) {
        for (uint8_t c = 0; c < kTextColumns; ++c) {
            auto from = static_cast<uint8_t>(r);
            auto to = static_cast<uint8_t>(r - 1);
            for (uint16_t plane : {uint16_t{0}, kTextAttributePlane}) {
                m_.write16(cell_address(segment, c, to, plane), m_.read16(cell_address(segment, c, from, plane)));
            }
        }
    }
    clear_rows(end, end);
    row_ = end;
}

void Console::draw_cell(uint16_t code) {
    keep_cursor_on_screen();
    store_cell(column_, row_, code, kTextWhite);
    if (++column_ == kTextColumns) {
        column_ = 0;
        line_feed();
    }
}

void Console::draw_double(uint8_t s1, uint8_t s2) {
    uint8_t j1 = kGetaJ1;
    uint8_t j2 = kGetaJ2;
    // Undrawn, every character moves the cursor alike: no need to convert it.
    if (drawing_ && !cp932_to_jis(s1, s2, j1, j2)) {
        j1 = kGetaJ1;
        j2 = kGetaJ2;
    }
    keep_cursor_on_screen();
    // A double-byte character never straddles two rows: it goes to the next.
    if (column_ == kTextColumns - 1) {
        column_ = 0;
        line_feed();
    }
    auto low = static_cast<uint16_t>(j1 - 0x20);
    draw_cell(static_cast<uint16_t>(low | (static_cast<unsigned>(j2) << 8)));
    draw_cell(static_cast<uint16_t>(low | (static_cast<unsigned>(j2 + 0x80) << 8)));
}

bool Console::escape_byte(uint8_t b) {
    if (escape_ == Escape::esc) {
        if (b == '[') {
            escape_ = Escape::csi;
            params_.clear();
            return true;
        }
        escape_ = Escape::none;  // not a sequence we know: the ESC is dropped
        return false;
    }
    if (b >= 0x20 && b <= 0x3F) {  // parameters and intermediates
        if (params_.size() < 16) params_ += static_cast<char>(b);
        return true;
    }
    escape_ = Escape::none;
    if (b < 0x40 || b > 0x7E) return false;  // a control byte cuts the sequence short
    if (b == 'J' && params_ == "2") {
        clear_rows(0, scroll_end());
        column_ = 0;
        row_ = 0;
    } else if (b == 'H' || b == 'f') {
        // 1-based row;column, as ANSI counts them.
        const std::string_view params(params_);
        const std::size_t semi = params.find(';');
        const unsigned line = csi_number(params.substr(0, semi));
        const unsigned col = semi == std::string_view::npos ? 0 : csi_number(params.substr(semi + 1));
        set_cursor(static_cast<uint8_t>(col > 0 ? col - 1 : 0), static_cast<uint8_t>(line > 0 ? line - 1 : 0));
    } else if (b == 'K' && (params_.empty() || params_ == "0")) {
        keep_cursor_on_screen();
        for (uint8_t c = column_; c < kTextColumns; ++c) store_cell(c, row_, kTextSpace, kTextWhite);
    }
    // Other sequences are taken and not drawn.
    return true;
}

void Console::put_byte(uint8_t b) {
    if (lead_ != 0) {
        uint8_t lead = lead_;
        lead_ = 0;
        if (is_sjis_trail(b)) {
            const uint8_t pair[2] = {lead, b};
            if (copying_) copy(cp932_to_utf8(pair, 2));
            draw_double(lead, b);
            return;
        }
        if (copying_) copy("\xEF\xBF\xBD");  // a lead byte without its trail
    }
    if (escape_ != Escape::none && escape_byte(b)) {
        if (to_terminal_) copy_byte(b);
        return;
    }
    if (is_sjis_lead(b)) {
        lead_ = b;
        return;
    }
    if (b != 0x1B || to_terminal_) copy_byte(b);
    switch (b) {
    case '\r': column_ = 0; return;
    case '\n': keep_cursor_on_screen(); line_feed(); return;
    case '\t':
        do draw_cell(kTextSpace);
        while (column_ % 8 != 0);
        return;
    case '\b':
        if (column_ > 0) --column_;
        return;
    case 0x1B: escape_ = Escape::esc; return;
    default: break;
    }
    if (b < 0x20 || b == 0x7F) return;  // other control codes draw nothing
    draw_cell(b);
}

}  // namespace host

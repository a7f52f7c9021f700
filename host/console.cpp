#include "host/console.h"

#include <algorithm>
#include <cstring>

#include "host/charset.h"

namespace host {

namespace {

constexpr uint16_t kDosSegment = 0x0060;
constexpr uint16_t kTextSegmentWord = 0x0032;  // 0060:0032h: the text screen's segment
constexpr uint16_t kScrollEndByte = 0x0112;    // 0060:0112h: last row of the scroll area
constexpr uint16_t kAttributePlane = 0x2000;   // attribute words lie 2000h above the codes
constexpr uint8_t kColumns = 80;
// The 4096 cells of the character area hold 51 whole rows; a scroll end
// poked past them is held there, so every cell stays in the area.
constexpr uint8_t kLastRowInMemory = 50;
constexpr uint16_t kSpace = 0x0020;
// JIS X 0208 2-2Eh, the geta mark: what a Japanese console shows for a
// double-byte character it cannot convert.
constexpr uint8_t kGetaJ1 = 0x22;
constexpr uint8_t kGetaJ2 = 0x2E;

Console* g_active = nullptr;

}  // namespace

Console* active_console() { return g_active; }

Console::Console(machine::Machine& m, Sink sink) : m_(m), sink_(std::move(sink)) {}

void Console::write(const uint8_t* data, std::size_t count) {
    copying_ = true;
    out_.clear();
    for (std::size_t i = 0; i < count; ++i) put_byte(data[i]);
    if (!out_.empty() && sink_) sink_(out_);
    out_.clear();
}

void Console::echo(std::string_view bytes) {
    copying_ = false;
    for (char c : bytes) put_byte(static_cast<uint8_t>(c));
    copying_ = true;
}

void Console::copy(std::string_view utf8) {
    if (copying_) out_ += utf8;
}

uint8_t Console::scroll_end() const {
    uint8_t end = m_.read8(machine::linear(kDosSegment, kScrollEndByte));
    return std::min(end, kLastRowInMemory);
}

void Console::keep_cursor_on_screen() {
    row_ = std::min(row_, scroll_end());
    column_ = std::min<uint8_t>(column_, kColumns - 1);
}

void Console::set_cursor(uint8_t column, uint8_t row) {
    column_ = column;
    row_ = row;
    keep_cursor_on_screen();
}

uint32_t Console::cell_address(uint8_t column, uint8_t row, uint16_t plane) const {
    uint16_t segment = m_.read16(machine::linear(kDosSegment, kTextSegmentWord));
    // The offset is a 16-bit quantity, as on the machine.
    auto offset = static_cast<uint16_t>((static_cast<unsigned>(row) * kColumns + column) * 2u + plane);
    return machine::linear(segment, offset);
}

void Console::store_cell(uint8_t column, uint8_t row, uint16_t code, uint16_t attribute) {
    m_.write16(cell_address(column, row, 0), code);
    m_.write16(cell_address(column, row, kAttributePlane), attribute);
}

void Console::clear_rows(uint8_t first, uint8_t last) {
    for (unsigned r = first; r <= last; ++r) {
        for (uint8_t c = 0; c < kColumns; ++c) store_cell(c, static_cast<uint8_t>(r), kSpace, kAttribute);
    }
}

void Console::line_feed() {
    uint8_t end = scroll_end();
    if (row_ < end) {
        ++row_;
        return;
    }
    // The scroll area moves up by one row; the bottom row comes up blank.
    for (unsigned r = 1; r <= end; ++r) {
        for (uint8_t c = 0; c < kColumns; ++c) {
            auto from = static_cast<uint8_t>(r);
            auto to = static_cast<uint8_t>(r - 1);
            m_.write16(cell_address(c, to, 0), m_.read16(cell_address(c, from, 0)));
            m_.write16(cell_address(c, to, kAttributePlane), m_.read16(cell_address(c, from, kAttributePlane)));
        }
    }
    clear_rows(end, end);
    row_ = end;
}

void Console::draw_cell(uint16_t code) {
    keep_cursor_on_screen();
    store_cell(column_, row_, code, kAttribute);
    if (++column_ == kColumns) {
        column_ = 0;
        line_feed();
    }
}

void Console::draw_double(uint8_t s1, uint8_t s2) {
    uint8_t j1 = kGetaJ1;
    uint8_t j2 = kGetaJ2;
    if (!cp932_to_jis(s1, s2, j1, j2)) {
        j1 = kGetaJ1;
        j2 = kGetaJ2;
    }
    keep_cursor_on_screen();
    // A double-byte character never straddles two rows: it goes to the next.
    if (column_ == kColumns - 1) {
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
        unsigned line = 0;
        unsigned col = 0;
        std::size_t semi = params_.find(';');
        auto number = [](std::string_view s) {
            unsigned v = 0;
            for (char c : s) {
                if (c < '0' || c > '9') return 0u;
                v = std::min(v * 10u + static_cast<unsigned>(c - '0'), 255u);
            }
            return v;
        };
        // 1-based row;column, as ANSI counts them.
        line = number(std::string_view(params_).substr(0, semi));
        if (semi != std::string::npos) col = number(std::string_view(params_).substr(semi + 1));
        set_cursor(static_cast<uint8_t>(col > 0 ? col - 1 : 0), static_cast<uint8_t>(line > 0 ? line - 1 : 0));
    } else if (b == 'K' && (params_.empty() || params_ == "0")) {
        keep_cursor_on_screen();
        for (uint8_t c = column_; c < kColumns; ++c) store_cell(c, row_, kSpace, kAttribute);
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
            copy(cp932_to_utf8(pair, 2));
            draw_double(lead, b);
            return;
        }
        copy("\xEF\xBF\xBD");  // a lead byte without its trail
    }
    if (escape_ != Escape::none && escape_byte(b)) {
        copy(std::string_view(reinterpret_cast<const char*>(&b), 1));
        return;
    }
    if (is_sjis_lead(b)) {
        lead_ = b;
        return;
    }
    copy(cp932_to_utf8(&b, 1));
    switch (b) {
    case '\r': column_ = 0; return;
    case '\n': keep_cursor_on_screen(); line_feed(); return;
    case '\t':
        do draw_cell(kSpace);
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

ConsoleStreams::ConsoleStreams(Console& console, Writer writer, LineSource lines)
    : console_(console), writer_(std::move(writer)), lines_(std::move(lines)),
      real_stderr_(stderr), real_stdin_(stdin) {
    cookie_io_functions_t out_io{};
    out_io.write = &ConsoleStreams::cookie_write;
    cookie_io_functions_t in_io{};
    in_io.read = &ConsoleStreams::cookie_read;
    err_ = fopencookie(this, "w", out_io);
    in_ = fopencookie(this, "r", in_io);
    if (!ok()) return;
    // Unbuffered, so formatted output and DOS writes arrive in call order.
    setvbuf(err_, nullptr, _IONBF, 0);
    fflush(real_stderr_);
    stderr = err_;
    stdin = in_;
    g_active = &console_;
}

ConsoleStreams::~ConsoleStreams() {
    if (stderr == err_) stderr = real_stderr_;
    if (stdin == in_) stdin = real_stdin_;
    if (err_ != nullptr) fclose(err_);
    if (in_ != nullptr) fclose(in_);
    if (g_active == &console_) g_active = nullptr;
}

void ConsoleStreams::rethrow_pending() {
    if (pending_) {
        std::exception_ptr e = pending_;
        pending_ = nullptr;
        std::rethrow_exception(e);
    }
}

ssize_t ConsoleStreams::cookie_write(void* cookie, const char* buf, std::size_t size) {
    auto* self = static_cast<ConsoleStreams*>(cookie);
    if (self->bypass_ > 0 || std::this_thread::get_id() != self->program_thread_) {
        // A front end's own message, or one from a library's thread.
        fwrite(buf, 1, size, self->real_stderr_);
        return static_cast<ssize_t>(size);
    }
    if (self->pending_) return static_cast<ssize_t>(size);  // the program is being stopped
    try {
        self->writer_(reinterpret_cast<const uint8_t*>(buf), size);
    } catch (...) {
        self->pending_ = std::current_exception();
    }
    return static_cast<ssize_t>(size);
}

ssize_t ConsoleStreams::cookie_read(void* cookie, char* buf, std::size_t size) {
    auto* self = static_cast<ConsoleStreams*>(cookie);
    if (self->input_.empty()) {
        if (self->pending_) return 0;
        std::string line;
        bool more = false;
        try {
            more = self->lines_(line);
        } catch (...) {
            self->pending_ = std::current_exception();
        }
        if (!more) return 0;
        self->input_ = std::move(line);
        self->input_ += '\n';
    }
    std::size_t n = std::min(size, self->input_.size());
    std::memcpy(buf, self->input_.data(), n);
    self->input_.erase(0, n);
    return static_cast<ssize_t>(n);
}

}  // namespace host

// The console device: what a program writes to its standard error (the C
// library's formatted output and INT 21h 40h writes to handles 1 and 2) is
// drawn on the PC-98 text screen as MS-DOS's console draws it, and copied to
// the host's standard error as UTF-8, which reads as a log: lines end with
// LF, and the terminal's control sequences go only to a terminal.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "machine/machine.h"
#include "machine/text_screen.h"

namespace host {

class Console {
public:
    // Receives the UTF-8 copy, once per write or copied echo.
    using Sink = std::function<void(std::string_view)>;

    // to_terminal: the copy goes to a terminal, so escape sequences are kept
    // in it.
    Console(machine::Machine& m, Sink sink, bool to_terminal = false);
    ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // The program's output: drawn at the console cursor and copied.
    void write(const uint8_t* data, std::size_t count);
    void write(std::string_view bytes) { write(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()); }
    // The echo of an input line, drawn as typed; copied too when asked (input
    // that no terminal has shown), else drawn only.
    void echo(std::string_view bytes, bool copied = false);

    // INT DCh CL=10h AH=03h. Kept on the screen: column 0..79, row 0..scroll end.
    void set_cursor(uint8_t column, uint8_t row);
    uint8_t column() const { return column_; }
    uint8_t row() const { return row_; }

private:
    void put_byte(uint8_t b);
    bool escape_byte(uint8_t b);  // false: b is no part of the sequence
    void draw_cell(uint16_t code);
    void draw_double(uint8_t s1, uint8_t s2);
    void store_cell(uint8_t column, uint8_t row, uint16_t code, uint16_t attribute);
    uint32_t cell_address(uint8_t column, uint8_t row, uint16_t plane) const;
    static uint32_t cell_address(uint16_t segment, uint8_t column, uint8_t row, uint16_t plane);
    uint8_t scroll_end() const;
    void keep_cursor_on_screen();
    void line_feed();
    void clear_rows(uint8_t first, uint8_t last);
    void copy_byte(uint8_t b);
    void copy(std::string_view utf8);
    void send_copy();
    std::size_t first_byte_left_on_screen(std::string_view bytes);

    machine::Machine& m_;
    Sink sink_;
    bool to_terminal_;
    std::string out_;       // the UTF-8 copy of the current write
    bool copying_ = true;
    bool drawing_ = true;   // false: only the cursor moves
    bool cr_held_ = false;  // a CR that ended the last copy: dropped if LF follows
    uint8_t column_ = 0;
    uint8_t row_ = 0;
    uint8_t lead_ = 0;      // a Shift-JIS lead byte waiting for its trail, across writes
    enum class Escape : uint8_t { none, esc, csi } escape_ = Escape::none;
    std::string params_;    // of a CSI sequence

    // While a long echo is walked through without drawing: where each of
    // the last scrolls happened (a ring of one scroll per row of the area).
    struct Walk {
        std::size_t byte = 0;
        std::size_t scrolls = 0;
        std::array<std::size_t, machine::kTextRowsInMemory> at{};
    };
    Walk* walk_ = nullptr;
};

}  // namespace host

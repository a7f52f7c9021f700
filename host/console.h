// The console device: what a program writes to its standard error (the C
// library's formatted output and INT 21h 40h writes to handles 1 and 2) is
// drawn on the PC-98 text screen as MS-DOS's console draws it, and copied to
// the host's standard error as UTF-8. Its standard input lines come from the
// front end or from the host's standard input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

#include "machine/machine.h"

namespace host {

class Console {
public:
    // Receives the UTF-8 copy of every write, once per write call.
    using Sink = std::function<void(std::string_view)>;

    Console(machine::Machine& m, Sink sink);

    // The program's output: drawn at the console cursor and copied.
    void write(const uint8_t* data, std::size_t count);
    void write(std::string_view bytes) { write(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()); }
    // Drawn only: the echo of a typed input line, which the host's terminal
    // (or the window) has already shown.
    void echo(std::string_view bytes);

    // INT DCh CL=10h AH=03h. Kept on the screen: column 0..79, row 0..scroll end.
    void set_cursor(uint8_t column, uint8_t row);
    uint8_t column() const { return column_; }
    uint8_t row() const { return row_; }

    static constexpr uint16_t kAttribute = 0x00E1;  // white, shown

private:
    void put_byte(uint8_t b);
    bool escape_byte(uint8_t b);  // false: b is no part of the sequence
    void draw_cell(uint16_t code);
    void draw_double(uint8_t s1, uint8_t s2);
    void store_cell(uint8_t column, uint8_t row, uint16_t code, uint16_t attribute);
    uint32_t cell_address(uint8_t column, uint8_t row, uint16_t plane) const;
    uint8_t scroll_end() const;
    void keep_cursor_on_screen();
    void line_feed();
    void clear_rows(uint8_t first, uint8_t last);
    void copy(std::string_view utf8);

    machine::Machine& m_;
    Sink sink_;
    std::string out_;       // the UTF-8 copy of the current write
    bool copying_ = true;
    uint8_t column_ = 0;
    uint8_t row_ = 0;
    uint8_t lead_ = 0;      // a Shift-JIS lead byte waiting for its trail, across writes
    enum class Escape : uint8_t { none, esc, csi } escape_ = Escape::none;
    std::string params_;    // of a CSI sequence
};

// The console in use during a program's run, for a front end that echoes
// typed lines on the text screen; nullptr outside a run.
Console* active_console();

// Swaps the global stderr and stdin for cookie streams for the program's
// run, and puts the real ones back when destroyed.
class ConsoleStreams {
public:
    // Gives the next input line without its line end; false at end of input.
    using LineSource = std::function<bool(std::string& line)>;
    using Writer = std::function<void(const uint8_t* data, std::size_t count)>;

    ConsoleStreams(Console& console, Writer writer, LineSource lines);
    ~ConsoleStreams();
    ConsoleStreams(const ConsoleStreams&) = delete;
    ConsoleStreams& operator=(const ConsoleStreams&) = delete;

    bool ok() const { return err_ != nullptr && in_ != nullptr; }
    FILE* real_stderr() const { return real_stderr_; }
    FILE* real_stdin() const { return real_stdin_; }

    // While a front end's own code runs, its writes to stderr (SDL's log,
    // a sound library's complaints) go to the real stderr, not the screen;
    // so do writes from any thread but the program's.
    void begin_bypass() { ++bypass_; }
    void end_bypass() { --bypass_; }

    // The exception a writer or line source threw inside a stream callback
    // (where it cannot be let through the C library); rethrown by the runner
    // at the next machine hook.
    void rethrow_pending();

private:
    static ssize_t cookie_write(void* cookie, const char* buf, std::size_t size);
    static ssize_t cookie_read(void* cookie, char* buf, std::size_t size);

    Console& console_;
    Writer writer_;
    LineSource lines_;
    FILE* real_stderr_;
    FILE* real_stdin_;
    FILE* err_ = nullptr;
    FILE* in_ = nullptr;
    int bypass_ = 0;
    std::thread::id program_thread_ = std::this_thread::get_id();
    std::string input_;     // the rest of the current line
    std::exception_ptr pending_;
};

}  // namespace host

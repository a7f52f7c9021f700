// The stdio redirection of a program's run: the global stderr and stdin
// become cookie streams, so that what the program writes reaches the
// console device and what it reads comes from the host's input.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <functional>
#include <string>
#include <thread>

#include "host/console.h"

namespace host {

// The console in use during a program's run, for a front end that echoes
// typed lines on the text screen; nullptr outside a run.
Console* active_console();

// Swaps the global stderr and stdin for cookie streams for the program's
// run, and puts the real ones back when destroyed.
class ConsoleStreams {
public:
    // Gives the next piece of input: a bounded run of bytes, the '\n' that
    // ends a line closing its piece; false at the end of input.
    using InputSource = std::function<bool(std::string& piece)>;
    using Writer = std::function<void(const uint8_t* data, std::size_t count)>;

    ConsoleStreams(Console& console, Writer writer, InputSource input);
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

    // The exception a writer or input source threw inside a stream callback
    // (where it cannot be let through the C library); rethrown by the runner
    // at the next machine hook.
    void rethrow_pending();

private:
    static ssize_t cookie_write(void* cookie, const char* buf, std::size_t size);
    static ssize_t cookie_read(void* cookie, char* buf, std::size_t size);

    Console& console_;
    Writer writer_;
    InputSource input_source_;
    FILE* real_stderr_;
    FILE* real_stdin_;
    FILE* err_ = nullptr;
    FILE* in_ = nullptr;
    int bypass_ = 0;
    std::thread::id program_thread_ = std::this_thread::get_id();
    std::string piece_;         // the current piece of input
    std::size_t piece_read_ = 0;  // how much of it the program has read
    std::exception_ptr pending_;
};

}  // namespace host

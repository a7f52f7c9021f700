#include "host/console_streams.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace host {

namespace {

Console* g_active = nullptr;

}  // namespace

Console* active_console() { return g_active; }

ConsoleStreams::ConsoleStreams(Console& console, Writer writer, InputSource input)
    : console_(console), writer_(std::move(writer)), input_source_(std::move(input)),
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
    while (self->piece_read_ == self->piece_.size()) {
        if (self->pending_) return 0;
        self->piece_.clear();
        self->piece_read_ = 0;
        bool more = false;
        try {
            more = self->input_source_(self->piece_);
        } catch (...) {
            self->pending_ = std::current_exception();
        }
        if (!more) {
            self->piece_.clear();
            return 0;  // the end of input
        }
    }
    std::size_t n = std::min(size, self->piece_.size() - self->piece_read_);
    std::memcpy(buf, self->piece_.data() + self->piece_read_, n);
    self->piece_read_ += n;
    return static_cast<ssize_t>(n);
}

}  // namespace host

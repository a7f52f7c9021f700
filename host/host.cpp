#include "host/host.h"

#include <fcntl.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/console_streams.h"
#include "host/dump.h"
#include "host/files.h"
#include "host/frontend.h"
#include "host/keyscript.h"
#include "host/messages.h"
#include "host/options.h"
#include "host/screenshot.h"
#include "host/state_file.h"
#include "machine/machine.h"

#if FEVERGRID_HAVE_WINDOW
#include "host/window.h"
#endif

namespace host {

namespace {

// Key data as the key buffer holds it: scan code in the high byte, character in the low one. Both
// values must agree with the ESC and RETURN rows of the named key table.
constexpr uint16_t kEsc = 0x001B;
constexpr uint16_t kReturn = 0x1C0D;
// A bad option, value, key script or state file, or an output file that
// could not be written.
constexpr int kErrorStatus = 2;

// Nobody watches: every hook does nothing.
class HeadlessFrontend final : public Frontend {};

// gettimeofday is used because the result needs hundredths of a second, which time() lacks.
// Dividing the microseconds by 10000 gives 0 to 99: 987654 becomes 98.
machine::TimeOfDay local_time() {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    std::tm tm{};
    time_t seconds = tv.tv_sec;
    localtime_r(&seconds, &tm);
    return machine::TimeOfDay{static_cast<uint8_t>(tm.tm_hour), static_cast<uint8_t>(tm.tm_min),
                              static_cast<uint8_t>(tm.tm_sec), static_cast<uint8_t>(tv.tv_usec / 10000)};
}

// Far more keys than any run senses; a script beyond it (/dev/zero, say)
// is refused instead of filling the memory.
constexpr std::size_t kMaxKeyScript = 16u << 20;

std::string read_key_script(const std::string& path, std::string& content) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return std::strerror(errno);
    char buf[4096];
    std::size_t n;
    bool too_large = false;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        if (content.size() + n > kMaxKeyScript) {
            too_large = true;
            break;
        }
        content.append(buf, n);
    }
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (too_large) return "too large (more than 16 MiB)";
    return failed ? "read error (is it a regular file?)" : "";
}

// The machine's hooks during one run: the console device, the key script,
// the ESC of --max-polls, the clock, and the front end.
class RunHost final : public machine::Host {
public:
    // Keeps references, so the machine, front end, console and feeder must outlive this object. An
    // unset max_polls means no limit on senses, and an unset clock means the real local time.
    RunHost(machine::Machine& m, Frontend& frontend, Console& console, KeyFeeder& keys,
            std::optional<uint32_t> max_polls, std::optional<machine::TimeOfDay> clock)
        : m_(m), frontend_(frontend), console_(console), keys_(keys), max_polls_(max_polls), clock_(clock) {}

    // Null before the streams exist and again once they are about to go; the other methods test
    // for that.
    void set_streams(ConsoleStreams* streams) { streams_ = streams; }

    void console_write(uint16_t /*handle*/, const uint8_t* data, uint16_t count) override {
        stop_if_asked();
        write(data, count);
    }
    // Both stdio's stderr and the DOS writes come here, in call order.
    // Nothing more is shown once a stop has been asked for (a signal during
    // a read of an answer lands here, at the next prompt).
    void write(const uint8_t* data, std::size_t count) {
        stop_if_asked();
        console_.write(data, count);
        in_frontend([&] { frontend_.console_written(); });
    }
    void console_cursor(uint8_t column, uint8_t row) override {
        stop_if_asked();
        console_.set_cursor(column, row);
    }
    void before_sense(uint32_t n) override {
        stop_if_asked();
        in_frontend([&] { frontend_.on_sense(m_, n); });
        keys_.before_sense(n, [&](uint16_t key) { m_.keyboard.push(key); });
        if (max_polls_ && n > *max_polls_) {
            m_.keyboard.clear();
            m_.keyboard.push(kEsc);
        }
    }
    void key_wanted() override {
        stop_if_asked();
        uint16_t key = 0;
        if (keys_.next_untimed(key)) {
            m_.keyboard.push(key);
            return;
        }
        bool given = false;
        in_frontend([&] { given = frontend_.wait_key(m_); });
        if (!given || m_.keyboard.empty()) m_.keyboard.push(kReturn);
    }
    void beeper_changed(bool on, uint16_t divisor, uint64_t virtual_ns) override {
        in_frontend([&] { frontend_.beeper_changed(on, divisor, virtual_ns); });
    }
    machine::TimeOfDay time_of_day() override { return clock_ ? *clock_ : local_time(); }

    // The next piece of console input. The front end's line when it takes
    // the dialogue; else the host's standard input, a line in pieces of at
    // most kInputPiece bytes, so that any length costs the same, each
    // echoed on the text screen as DOS echoes typed input.
    bool read_input(std::string& piece) {
        stop_if_asked();  // a line that never ends must not outlast a signal
        piece.clear();
        if (!in_line_) {
            bool eof = false;
            bool taken = false;
            in_frontend([&] { taken = frontend_.read_line(m_, piece, eof); });
            if (taken) {
                piece += '\n';
                return !eof;
            }
        }
        FILE* in = streams_ != nullptr ? streams_->real_stdin() : stdin;
        int c = 0;
        while (piece.size() < kInputPiece && (c = getc_unlocked(in)) != EOF) {
            in_line_ = true;
            if (c == '\n') break;
            if (cr_held_) piece += '\r';
            cr_held_ = c == '\r';  // the line's last CR is dropped
            if (!cr_held_) piece += static_cast<char>(c);
        }
        if (!in_line_) return false;
        console_.echo(piece, echo_copied_);
        if (c == '\n' || c == EOF) {
            console_.echo("\r\n", echo_copied_);
            piece += '\n';
            in_line_ = false;
            cr_held_ = false;
        }
        in_frontend([&] { frontend_.console_written(); });
        return true;
    }

private:
    void stop_if_asked() {
        if (streams_ != nullptr) streams_->rethrow_pending();
        if (auto stop = signal_stop()) throw *stop;
    }
    template <typename F>
    void in_frontend(F f) {
        if (streams_ == nullptr) {
            f();
            return;
        }
        struct Bypass {
            ConsoleStreams& s;
            explicit Bypass(ConsoleStreams& streams) : s(streams) { s.begin_bypass(); }
            ~Bypass() { s.end_bypass(); }
        } bypass(*streams_);
        f();
    }

    machine::Machine& m_;
    Frontend& frontend_;
    Console& console_;
    KeyFeeder& keys_;
    std::optional<uint32_t> max_polls_;
    std::optional<machine::TimeOfDay> clock_;
    ConsoleStreams* streams_ = nullptr;
    static constexpr std::size_t kInputPiece = 65536;
    bool in_line_ = false;  // a line of standard input is under way
    bool cr_held_ = false;  // a CR, kept in the line unless the line ends after it
    // Answers from a pipe or a file are in the copy on standard error too,
    // as in a log; answers typed at the terminal that shows it are there already.
    bool echo_copied_ = !(isatty(STDIN_FILENO) && isatty(STDERR_FILENO));
};

// The files a run writes, each named by its option, and the key script,
// which none of them may overwrite, for the check that no two of them are
// one file.
std::vector<Output> outputs_of(const Options& options) {
    std::vector<Output> out;
    if (!options.keys_file.empty()) out.push_back({"--keys", options.keys_file});
    if (!options.state_file.empty()) {
        out.push_back({"--state", options.state_file});
        std::string target;
        if (resolve_links(options.state_file, target).empty()) {
            out.push_back({"--state " + options.state_file + " (its lock file)", StateLock::lock_path(target)});
        }
    }
    if (!options.screenshot_file.empty()) out.push_back({"--screenshot", options.screenshot_file});
    if (!options.trace_file.empty()) out.push_back({"--trace", options.trace_file});
    if (!options.dump_dir.empty()) {
        for (const char* name : kDumpFiles) {
            out.push_back({"--dump " + options.dump_dir + " (its " + name + ")",
                           (std::filesystem::path(options.dump_dir) / name).string()});
        }
    }
    return out;
}

// Everything checked before any program code runs; false after the
// message. The state file is locked from here until its save.
bool prepare(const Options& options, const char* program_name, KeyScript& script, machine::Machine& m,
             ConsoleCursor& cursor, StateLock& lock, OutputFile& trace_file, FILE*& trace) {
    auto refuse = [&](const std::string& error) {
        tell(program_name, error);
        return false;
    };
    if (!options.keys_file.empty()) {
        std::string text;
        std::string error = read_key_script(options.keys_file, text);
        if (error.empty()) error = parse_key_script(text, script);
        if (!error.empty()) return refuse("key script " + options.keys_file + ": " + error);
    }
    if (std::string error = shared_output(outputs_of(options)); !error.empty()) return refuse(error);
    // An output that could not be written at the end is told before the run.
    for (const auto& [what, path] : {std::pair{"screenshot", options.screenshot_file},
                                     std::pair{"trace", options.trace_file}}) {
        if (path.empty()) continue;
        if (std::string why = cannot_write(path); !why.empty()) {
            return refuse(std::string(what) + " " + path + " cannot be written: " + why);
        }
    }
    if (!options.dump_dir.empty()) {
        if (std::string why = cannot_dump(options.dump_dir); !why.empty()) {
            return refuse("dump folder " + options.dump_dir + " cannot be written: " + why);
        }
    }
    m.attach(nullptr);
    m.set_trace({});
    m.power_on();
    if (!options.state_file.empty()) {
        if (std::string error = lock.acquire(options.state_file); !error.empty()) {
            return refuse(error + " (the file is left as it is)");
        }
        std::string error;
        if (load_state_file(options.state_file, m, cursor, error) == StateLoad::refused) {
            return refuse(error + " (the file is left as it is)");
        }
    }
    // After the state, so that a byte the command line names is the one
    // the program finds.
    for (const Poke& p : options.pokes) m.write8(machine::linear(p.segment, p.offset), p.value);
    if (!options.trace_file.empty()) {
        if (std::string why = trace_file.open(options.trace_file); !why.empty()) {
            return refuse("cannot write trace " + why);
        }
        int fd = ::dup(trace_file.fd());
        trace = fd < 0 ? nullptr : ::fdopen(fd, "w");
        if (trace == nullptr) {
            int e = errno;
            if (fd >= 0) ::close(fd);
            return refuse("cannot write trace " + options.trace_file + ": " + std::strerror(e));
        }
    }
    return true;
}

// The files asked for at exit; false when one could not be written.
bool write_outputs(const Options& options, const char* program_name, const machine::Machine& m,
                   ConsoleCursor cursor) {
    bool ok = true;
    auto report = [&](const std::string& error) {
        if (error.empty()) return;
        tell(program_name, error);
        ok = false;
    };
    if (!options.dump_dir.empty()) report(write_dump(m, options.dump_dir));
    if (!options.screenshot_file.empty()) report(write_screenshot(m, options.screenshot_file));
    if (!options.state_file.empty()) report(save_state_file(options.state_file, m, cursor));
    return ok;
}

// A standard descriptor closed at start (2>&-) is given /dev/null, so that
// no file or connection the run opens takes its number and receives what is
// meant for standard input, output or error.
void keep_standard_descriptors_taken() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        int null_fd = open("/dev/null", O_RDWR);
        if (null_fd >= 0 && null_fd != fd) {
            dup2(null_fd, fd);
            close(null_fd);
        }
    }
}

}  // namespace

int run(int argc, char** argv, ProgramEntry entry, const char* program_name) {
    keep_standard_descriptors_taken();
    // A closed standard output or error (a pipe whose reader has gone) fails
    // its writes instead of ending the run.
    std::signal(SIGPIPE, SIG_IGN);
    // Likewise a file size limit (ulimit -f): the write fails and says so.
    std::signal(SIGXFSZ, SIG_IGN);
    std::vector<std::string_view> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    Options options;
    std::string error = parse_options(args, options);
    if (!error.empty()) {
        tell(program_name, error);
        return kErrorStatus;
    }
    if (options.help) {
        std::string text = usage(program_name);
        bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
        if (std::fflush(stdout) != 0 || !written) {
            tell(program_name, std::string("cannot write the help text: ") + std::strerror(errno));
            return kErrorStatus;
        }
        return 0;
    }

    machine::Machine& m = machine::the_machine();
    KeyScript script;
    ConsoleCursor cursor;
    StateLock state_lock;
    OutputFile trace_file;
    FILE* trace = nullptr;
    if (!prepare(options, program_name, script, m, cursor, state_lock, trace_file, trace)) return kErrorStatus;
    KeyFeeder keys(std::move(script));
    // Before the window, whose library then leaves the two signals to us.
    catch_stop_signals();

    std::unique_ptr<Frontend> frontend;
#if FEVERGRID_HAVE_WINDOW
    if (!options.headless) frontend = open_window(options, program_name);
#endif
    bool headless = frontend == nullptr;
    if (headless) frontend = std::make_unique<HeadlessFrontend>();
    std::optional<uint32_t> max_polls = options.max_polls;
    if (!max_polls && headless) max_polls = kHeadlessMaxPolls;

    // The copy stops at the first write that fails (standard error closed).
    FILE* real_stderr = stderr;
    bool copy_failed = false;
    bool copy_ends_line = true;  // so that a stop's message starts a line of its own
    Console console(
        m,
        [real_stderr, &copy_failed, &copy_ends_line](std::string_view utf8) {
            if (copy_failed || utf8.empty()) return;
            bool written = std::fwrite(utf8.data(), 1, utf8.size(), real_stderr) == utf8.size();
            copy_failed = std::fflush(real_stderr) != 0 || !written;
            copy_ends_line = utf8.back() == '\n';
        },
        isatty(fileno(real_stderr)) != 0);
    // Where the last program's text ended, as the machine's console keeps it.
    console.set_cursor(cursor.column, cursor.row);
    RunHost run_host(m, *frontend, console, keys, max_polls, options.clock);
    m.attach(&run_host);
    if (trace != nullptr) {
        m.set_trace([trace](std::string_view line) {
            std::fwrite(line.data(), 1, line.size(), trace);
            std::fputc('\n', trace);
        });
    }

    // The program's arguments: its name, then what follows the options.
    std::string name(program_name);
    std::vector<char*> program_argv{name.data()};
    for (std::size_t i = options.first_program_arg; i < args.size(); ++i) program_argv.push_back(argv[i + 1]);
    program_argv.push_back(nullptr);

    int status = 0;
    std::optional<ProgramStopped> stopped;
    try {
        frontend->start(m);
        ConsoleStreams streams(
            console, [&](const uint8_t* data, std::size_t count) { run_host.write(data, count); },
            [&](std::string& piece) { return run_host.read_input(piece); });
        if (!streams.ok()) {
            throw ProgramStopped{kErrorStatus, "cannot set up the console device"};
        }
        run_host.set_streams(&streams);
        struct Detach {
            RunHost& h;
            ~Detach() { h.set_streams(nullptr); }
        } detach{run_host};
        int result = entry(static_cast<int>(program_argv.size() - 1), program_argv.data());
        streams.rethrow_pending();
        status = result & 0xFF;
    } catch (const ProgramStopped& s) {
        stopped = s;
    }
    if (stopped) {
        tell(program_name, stopped->message, !copy_ends_line);
        status = stopped->status;
    }
    try {
        frontend->finish(m);
    } catch (const ProgramStopped&) {
        // Already on the way out.
    }
    std::fflush(stdout);
    m.set_trace({});
    m.attach(nullptr);
    if (trace != nullptr) {
        // A trace not written whole leaves the old one as it was.
        std::string why = std::fclose(trace) == 0 ? trace_file.commit() : options.trace_file + ": " + std::strerror(errno);
        if (!why.empty()) {
            tell(program_name, "cannot write trace " + why);
            status = kErrorStatus;
        }
    }
    if (!write_outputs(options, program_name, m, ConsoleCursor{console.column(), console.row()})) {
        status = kErrorStatus;
    }
    return status;
}

}  // namespace host

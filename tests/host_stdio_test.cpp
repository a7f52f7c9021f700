// The host's standard streams in whole runs: an answer line of any length
// costs a fixed buffer, a closed standard error ends no run, and the copy of
// the console on standard error reads as a log.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "tests/row_name.h"
#include "tests/run_program.h"
#include "tests/sim_texts.h"

namespace {

namespace fs = std::filesystem;

constexpr char kStraightSim[] = "sim/straight_sim";

struct Child {
    int status = -1;     // exit status, 128 + signal when killed by one
    long max_rss_kb = 0;  // its peak resident memory
};

// Starts a program of this build, headless, with the given descriptors as
// its standard input, output and error; -1 starts it with that one closed.
pid_t spawn(const std::string& program, std::vector<std::string> args, int in, int out, int err) {
    args.insert(args.begin(), "--headless");
    return fgtest::spawn_process(program, args, {in, out, err});
}

Child wait_for(pid_t pid) {
    Child c;
    rusage usage{};
    c.status = fgtest::wait_status(pid, &usage);
    c.max_rss_kb = usage.ru_maxrss;
    return c;
}

// A run of straight_sim whose first answer line is `head`, then `filler`
// repeated to `filler_bytes`, then the line end and `rest`: fed through a
// pipe as it is read, standard error counted and its end kept.
struct Streamed {
    Child child;
    std::size_t err_bytes = 0;
    std::string err_tail;
};

Streamed run_streamed(const std::string& head, char filler, std::size_t filler_bytes, const std::string& rest) {
    Streamed r;
    int in[2], err[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return r;
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    const pid_t pid = spawn(kStraightSim, {"--max-polls", "1"}, in[0], null, err[1]);
    close(in[0]);
    close(err[1]);
    close(null);
    if (pid < 0) return r;
    struct sigaction ignore {}, old {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &old);

    const std::string block(65536, filler);
    std::size_t head_left = head.size(), filler_left = filler_bytes, rest_left = rest.size() + 1;
    const std::string tail = "\n" + rest;
    int in_fd = in[1];
    int err_fd = err[0];
    while (err_fd >= 0) {
        pollfd fds[2] = {{err_fd, POLLIN, 0}, {in_fd, POLLOUT, 0}};
        if (poll(fds, in_fd >= 0 ? 2 : 1, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (fds[0].revents != 0) {
            char buf[65536];
            const ssize_t n = read(err_fd, buf, sizeof buf);
            if (n > 0) {
                r.err_bytes += static_cast<std::size_t>(n);
                r.err_tail.append(buf, static_cast<std::size_t>(n));
                if (r.err_tail.size() > 65536) r.err_tail.erase(0, r.err_tail.size() - 65536);
            } else if (n == 0 || errno != EINTR) {
                close(err_fd);
                err_fd = -1;
            }
        }
        if (in_fd >= 0 && fds[1].revents != 0) {
            ssize_t w = 0;
            if (head_left > 0) {
                w = write(in_fd, head.data() + head.size() - head_left, head_left);
                if (w > 0) head_left -= static_cast<std::size_t>(w);
            } else if (filler_left > 0) {
                w = write(in_fd, block.data(), std::min(filler_left, block.size()));
                if (w > 0) filler_left -= static_cast<std::size_t>(w);
            } else {
                w = write(in_fd, tail.data() + tail.size() - rest_left, rest_left);
                if (w > 0) rest_left -= static_cast<std::size_t>(w);
            }
            if (w < 0 || rest_left == 0) {
                close(in_fd);
                in_fd = -1;
            }
        }
    }
    if (in_fd >= 0) close(in_fd);
    sigaction(SIGPIPE, &old, nullptr);
    r.child = wait_for(pid);
    return r;
}

// ---- An answer line of any length ----------------------------------------

struct LongLine {
    const char* name;
    const char* head;  // what the line starts with
    char filler;       // then this byte, over and over
    std::size_t filler_bytes;
    int population;    // what the program makes of the line
    std::size_t logged;  // of the filler, in the log
};

void PrintTo(const LongLine& c, std::ostream* os) { *os << c.name; }

class LongAnswerLine : public ::testing::TestWithParam<LongLine> {};

TEST_P(LongAnswerLine, CostsAFixedBufferAndLeavesTheNextAnswersInPlace) {
    const LongLine& c = GetParam();
    const Streamed shortest = run_streamed(c.head, c.filler, 0, "3\n1\n0\n");
    const Streamed longest = run_streamed(c.head, c.filler, c.filler_bytes, "3\n1\n0\n");
    ASSERT_EQ(shortest.child.status, 255);
    EXPECT_EQ(longest.child.status, 255);
    // The line costs its reader a fixed buffer: the run's peak memory is that
    // of a run whose line ends at once, give or take the run's own scatter.
    EXPECT_LE(longest.child.max_rss_kb, shortest.child.max_rss_kb + 4096);
    // The first 81 characters make the answer, the rest of the line is
    // skipped, and the next line is the next answer.
    const std::string summary = "Population=[" + std::to_string(c.population) + "], Width=[160], Height=[160] \n";
    EXPECT_NE(longest.err_tail.find(summary), std::string::npos) << longest.err_tail;
    // The log echoes the whole line, as the text screen does.
    EXPECT_EQ(longest.err_bytes, shortest.err_bytes + c.logged);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LongAnswerLine,
    ::testing::Values(LongLine{"TwoHundredMegabytesOfZeroBytes", "", '\0', 200'000'000, 2000, 200'000'000},
                      LongLine{"AnswerThenTwentyMegabytesOfLetters", "1000", 'x', 20'000'000, 1000, 20'000'000},
                      // The line's last CR is dropped, the others kept.
                      LongLine{"AnswerThenTwentyMegabytesOfCarriageReturns", "700", '\r', 20'000'000, 700,
                               20'000'000 - 1}),
    fgtest::RowName());

// ---- A signal during an answer line that never ends -----------------------

struct EndlessCase {
    const char* name;
    int signal_number;
    const char* message;
};

void PrintTo(const EndlessCase& c, std::ostream* os) { *os << c.name; }

class EndlessAnswerLine : public ::testing::TestWithParam<EndlessCase> {};

// Standard input is /dev/zero: the first answer's line never ends, and the
// signal must still stop the run as it stops any other, the state saved.
TEST_P(EndlessAnswerLine, ASignalStopsTheRunAndItsFilesAreWritten) {
    const EndlessCase& c = GetParam();
    const fs::path dir = fs::path(::testing::TempDir()) / ("fg_stdio_" + std::to_string(getpid()) + "_" + c.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    int err[2];
    ASSERT_EQ(pipe2(err, O_CLOEXEC), 0);
    const int zero = open("/dev/zero", O_RDONLY | O_CLOEXEC);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    const pid_t pid = spawn(kStraightSim, {"--state", (dir / "s").string()}, zero, null, err[1]);
    close(zero);
    close(null);
    close(err[1]);
    ASSERT_GT(pid, 0);
    // The first prompt is out, so the answer is being read; the echoed NUL
    // bytes are drained as they come so that the run never waits on them.
    std::string seen;
    bool signalled = false;
    bool outlived = false;
    auto signalled_at = std::chrono::steady_clock::now();
    char buf[65536];
    for (ssize_t n; (n = read(err[0], buf, sizeof buf)) != 0;) {
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        seen.append(buf, static_cast<std::size_t>(n));
        if (!signalled && seen.find("==>") != std::string::npos) {
            kill(pid, c.signal_number);
            signalled = true;
            signalled_at = std::chrono::steady_clock::now();
        }
        if (signalled && !outlived && std::chrono::steady_clock::now() - signalled_at > std::chrono::seconds(20)) {
            kill(pid, SIGKILL);  // it read on past the signal
            outlived = true;
        }
        if (seen.size() > 65536) seen.erase(0, seen.size() - 65536);  // the message is at the end
    }
    close(err[0]);
    EXPECT_TRUE(signalled);
    EXPECT_FALSE(outlived) << "still reading 20 s after the signal";
    EXPECT_EQ(wait_for(pid).status, 128 + c.signal_number);
    EXPECT_NE(seen.find(c.message), std::string::npos);
    EXPECT_TRUE(fs::exists(dir / "s"));
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Signals, EndlessAnswerLine,
                         ::testing::Values(EndlessCase{"Sigint", SIGINT, "interrupted (SIGINT): program stopped"},
                                           EndlessCase{"Sigterm", SIGTERM, "terminated (SIGTERM): program stopped"},
                                           EndlessCase{"Sighup", SIGHUP, "hung up (SIGHUP): program stopped"}),
                         fgtest::RowName());

// ---- A closed standard error -----------------------------------------------

struct ClosedErr {
    const char* name;
    const char* program;
    std::vector<std::string> args;  // with DIR for the run's folder
    std::string input;
    int status;
    std::vector<std::string> files;  // asked for, in DIR
};

void PrintTo(const ClosedErr& c, std::ostream* os) { *os << c.name; }

class ClosedStandardError : public ::testing::TestWithParam<ClosedErr> {
protected:
    void SetUp() override {
        dir = fs::path(::testing::TempDir()) / ("fg_stdio_" + std::to_string(getpid()) + "_" + GetParam().name);
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_P(ClosedStandardError, EndsNoRunAndEveryFileIsWritten) {
    const ClosedErr& c = GetParam();
    std::vector<std::string> args;
    for (std::string a : c.args) {
        if (const std::size_t at = a.find("DIR"); at != std::string::npos) a.replace(at, 3, dir.string());
        args.push_back(a);
    }
    int in[2], err[2];
    ASSERT_EQ(pipe2(in, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(err, O_CLOEXEC), 0);
    close(err[0]);  // nobody reads standard error
    ASSERT_EQ(write(in[1], c.input.data(), c.input.size()), static_cast<ssize_t>(c.input.size()));
    close(in[1]);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    const pid_t pid = spawn(c.program, args, in[0], null, err[1]);
    close(in[0]);
    close(err[1]);
    close(null);
    ASSERT_GT(pid, 0);
    EXPECT_EQ(wait_for(pid).status, c.status);
    for (const std::string& f : c.files) {
        EXPECT_TRUE(fs::exists(dir / f)) << f;
        EXPECT_GT(fs::file_size(dir / f), 0u) << f;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ClosedStandardError,
    ::testing::Values(
        ClosedErr{"SimulationWithStateScreenshotAndDump",
                  kStraightSim,
                  {"--max-polls", "50", "--state", "DIR/s", "--screenshot", "DIR/p.png", "--dump", "DIR/d"},
                  "2000\n1\n0\n0\n",
                  255,
                  {"s", "p.png", "d/gvram.bin", "d/palette.bin", "d/tvram.bin", "d/display.txt"}},
        ClosedErr{"ScreenResetWithStateAndTrace", "reset/screen_reset", {"--state", "DIR/s", "--trace", "DIR/t"}, "", 0,
                  {"s", "t"}}),
    fgtest::RowName());

// Started with standard error closed (2>&-): the trace file must not take
// descriptor 2 and receive the console's copy.
TEST(ClosedAtStart, StandardErrorLeavesTheTraceFileItsOwnContent) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("fg_stdio_" + std::to_string(getpid()) + "_closed");
    fs::remove_all(dir);
    fs::create_directories(dir);
    int in[2];
    ASSERT_EQ(pipe2(in, O_CLOEXEC), 0);
    const std::string answers = "500\n1\n0\n0\n";
    ASSERT_EQ(write(in[1], answers.data(), answers.size()), static_cast<ssize_t>(answers.size()));
    close(in[1]);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    const fs::path trace = dir / "t";
    const pid_t pid = spawn(kStraightSim, {"--max-polls", "5", "--trace", trace.string()}, in[0], null, -1);
    close(in[0]);
    close(null);
    ASSERT_GT(pid, 0);
    EXPECT_EQ(wait_for(pid).status, 255);
    std::ifstream file(trace);
    std::string first_line;
    std::getline(file, first_line);
    EXPECT_EQ(first_line.rfind("int ", 0), 0u) << first_line;
    const std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(all.find("FEVERGRID"), std::string::npos);
    fs::remove_all(dir);
}

// ---- The console copy as a log -------------------------------------------

using namespace fgtest::texts;

// Answers from a pipe, the copy into a pipe (no terminal): the answers are
// echoed after their prompts, lines end with LF, no escape sequence.
TEST(ConsoleLog, AnswersFromAPipeAreEchoedAndTheCopyHasNoTerminalCodes) {
    const fgtest::RunResult r = fgtest::run_program(kStraightSim, {"--max-polls", "1"}, "1000\r\n1\n0\n0\n");
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.err.rfind(std::string(kTitle) + "\n" + kAskPopulation + "1000\n" + kAskRestriction + "1\n" +
                              kAskIsolation + "0\n" + kAskClick + "0\nPopulation=[1000]",
                          0),
              0u)
        << r.err;
    EXPECT_EQ(r.err.find('\r'), std::string::npos);
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos);
    // The legend after the cleared screen still starts a line of its own.
    EXPECT_NE(r.err.find("\nFEVERGRID 感染ｼﾐｭﾚｰｼｮﾝ V3  直進 TYPE2   \n"), std::string::npos);
}

// Answers typed at the terminal that shows the copy: the terminal has shown
// them, so the copy does not repeat them; the terminal gets its codes.
TEST(ConsoleLog, AnswersTypedAtTheTerminalAreNotEchoedTwice) {
    int master = -1, slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    fcntl(master, F_SETFD, FD_CLOEXEC);
    fcntl(slave, F_SETFD, FD_CLOEXEC);
    const std::string typed = "1234\n1\n0\n0\n";
    ASSERT_EQ(write(master, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    const pid_t pid = spawn(kStraightSim, {"--max-polls", "1"}, slave, null, slave);
    close(slave);
    close(null);
    ASSERT_GT(pid, 0);
    std::string shown;
    char buf[4096];
    for (ssize_t n; (n = read(master, buf, sizeof buf)) != 0;) {
        if (n < 0) {
            if (errno == EINTR) continue;
            break;  // EIO: the program has closed the terminal
        }
        shown.append(buf, static_cast<std::size_t>(n));
    }
    close(master);
    EXPECT_EQ(wait_for(pid).status, 255);
    // The terminal's own echo of the typed line, once.
    std::size_t count = 0;
    for (std::size_t at = shown.find("1234\r\n"); at != std::string::npos; at = shown.find("1234\r\n", at + 1)) ++count;
    EXPECT_EQ(count, 1u) << shown;
    EXPECT_NE(shown.find("\x1b[2J"), std::string::npos);
    EXPECT_NE(shown.find("Population=[1234]"), std::string::npos);
}

}  // namespace

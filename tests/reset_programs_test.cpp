// screen_reset as a built program: its exit status and message, the machine
// options around it, and the display that a simulation run left in a state
// file brought back to 16 colours, with the message below the run's text.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "tests/console_log.h"
#include "tests/run_program.h"

namespace {

namespace fs = std::filesystem;

// Starts the built programs through fgtest::run_program and judges them from outside: by exit
// status, by the text on the two output streams, and by the files they write into a temporary
// directory. A trace file gives the calls made, and a dump directory gives the display settings
// and graphics memory at the end. Small readers turn those files into strings, lines and
// name/value maps for comparison. In the last test a simulation has to run first, because its
// state file is what screen_reset then starts from.
constexpr std::size_t kClearedBytes = 10 * 32768;  // banks 0 to 9

// The messages as the host shows them, converted to UTF-8.
const std::string kNo256Screen = "PC-9821 640×480 256色グラフィック画面は使用できません.\r\n";
// The text is fixed: the last test expects it too, although the mode brought back there is
// 640x480.
const std::string k16ScreenOk = "PC-9801 640×400 16色グラフィック画面が使用できます.\r\n";

// A file that cannot be opened reads as an empty string, so a missing trace or dump shows up as a
// failed comparison in the caller.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The newline is dropped and a final one adds no empty line: "a\n" gives one line, "a\n\nb" gives
// three with an empty one between. Empty text gives none.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

// display.txt of a dump as name -> value.
std::map<std::string, std::string> display_of(const fs::path& dump) {
    std::map<std::string, std::string> values;
    for (const std::string& line : lines_of(read_file(dump / "display.txt"))) {
        // Splits at the first '=', so a value may hold more of them. Lines without one are
        // skipped.
        const std::size_t eq = line.find('=');
        if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return values;
}

// Row `row` of a dump's tvram.bin as text: the low byte of each code word
// that is ASCII, '#' for any other character, trailing blanks cut.
std::string text_row(const std::string& tvram, unsigned row) {
    std::string text;
    for (unsigned column = 0; column < 80; ++column) {
        const std::size_t i = (row * 80 + column) * 2;
        const auto code = static_cast<unsigned>(static_cast<uint8_t>(tvram[i]) | (static_cast<uint8_t>(tvram[i + 1]) << 8));
        text += code >= 0x20 && code < 0x7F ? static_cast<char>(code) : code == 0 ? ' ' : '#';
    }
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// Tests the half-open range [from, to). The size is not checked here, so `to` must not exceed the
// length of `bytes`.
bool all_zero(const std::string& bytes, std::size_t from, std::size_t to) {
    return std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                       bytes.begin() + static_cast<std::ptrdiff_t>(to), [](char b) { return b == 0; });
}

class ResetProgram : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::path(::testing::TempDir()) / "reset_programs_XXXXXX").string();
        // mkdtemp writes the unique name over the X's in place, so `pattern` must be a writable
        // string and is read back afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    fgtest::RunResult screen_reset(std::vector<std::string> args) {
        return fgtest::run_program(SCREEN_RESET_EXE, args);
    }

    fs::path dir;
};

TEST_F(ResetProgram, RefusedMachineEndsWithStatus1AndTouchesNothing) {
    const char* pokes[] = {"0000:0501=08", "0000:0458=80", "0000:054c=02", "0000:045c=00"};
    const fs::path untouched = dir / "untouched";
    ASSERT_EQ(screen_reset({"--poke", "0000:045c=00", "--dump", untouched.string()}).status, 1);
    for (const char* poke : pokes) {
        SCOPED_TRACE(poke);
        const fs::path trace = dir / "trace.txt";
        const fs::path dump = dir / "dump";
        const fgtest::RunResult r =
            screen_reset({"--poke", poke, "--trace", trace.string(), "--dump", dump.string()});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, fgtest::as_log(kNo256Screen));
        const std::vector<std::string> lines = lines_of(read_file(trace));
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].substr(0, 12), "int 21 ax=40");  // the message alone
        EXPECT_EQ(display_of(dump), display_of(untouched));
    }
    // The machine just switched on: 640x400, 16 colours, no display area set.
    EXPECT_EQ(display_of(untouched)["colors"], "16");
    EXPECT_EQ(display_of(untouched)["display_area"], "none");
}

TEST_F(ResetProgram, ArgumentsChangeNothing) {
    struct Run {
        fgtest::RunResult result;
        std::string trace;
    };
    auto run = [&](std::vector<std::string> program_args) {
        const fs::path trace = dir / "trace.txt";
        std::vector<std::string> args{"--trace", trace.string()};
        args.insert(args.end(), program_args.begin(), program_args.end());
        Run r{screen_reset(args), {}};
        r.trace = read_file(trace);
        return r;
    };
    const Run plain = run({});
    EXPECT_EQ(plain.result.status, 0);
    EXPECT_EQ(plain.result.err, fgtest::as_log(k16ScreenOk));
    EXPECT_EQ(plain.result.out, "");
    for (const auto& args : std::vector<std::vector<std::string>>{{"A"}, {"-x", "1", "HOME"}, {"/?"}}) {
        SCOPED_TRACE(args[0]);
        const Run with = run(args);
        EXPECT_EQ(with.result.status, plain.result.status);
        EXPECT_EQ(with.result.err, plain.result.err);
        EXPECT_EQ(with.result.out, plain.result.out);
        EXPECT_EQ(with.trace, plain.trace);
    }
}

TEST_F(ResetProgram, BringsBackTheDisplayThatASimulationRunLeftOn) {
    const fs::path state = dir / "display.state";
    const fs::path sim_dump = dir / "after_sim";
    const fs::path reset_dump = dir / "after_reset";
    const fs::path keys = dir / "keys.txt";
    // RETURN starts the run, ESC ends it at step 4, and the final key 'a'
    // leaves the 256-colour picture on.
    std::ofstream(keys) << "RETURN @5:ESC 0x1D61\n";

    const fgtest::RunResult sim =
        fgtest::run_program(STRAIGHT_SIM_EXE, {"--keys", keys.string(), "--state", state.string(),
                                               "--dump", sim_dump.string()},
                            "500\n1\n0\n0\n");
    ASSERT_EQ(sim.status, 0x61) << sim.err;
    std::map<std::string, std::string> left = display_of(sim_dump);
    ASSERT_EQ(left["colors"], "256");
    ASSERT_EQ(left["mode_ax"], "000c");
    ASSERT_EQ(left["mode_bx"], "3200");
    ASSERT_FALSE(all_zero(read_file(sim_dump / "gvram.bin"), 0, kClearedBytes));

    const fs::path trace = dir / "trace.txt";
    const fgtest::RunResult reset = screen_reset(
        {"--state", state.string(), "--dump", reset_dump.string(), "--trace", trace.string()});
    EXPECT_EQ(reset.status, 0);
    EXPECT_EQ(reset.err, fgtest::as_log(k16ScreenOk));

    // The message follows the simulation's text on the screen: on the row
    // after its last line in the scroll area (rows 0 to 23; the status line
    // is row 24), with everything above left as it was.
    const std::string sim_text = read_file(sim_dump / "tvram.bin");
    const std::string reset_text = read_file(reset_dump / "tvram.bin");
    unsigned last = 23;
    while (last > 0 && text_row(sim_text, last).empty()) --last;
    ASSERT_GT(last, 0u);
    for (unsigned row = 0; row <= last; ++row) EXPECT_EQ(text_row(reset_text, row), text_row(sim_text, row)) << row;
    EXPECT_EQ(text_row(reset_text, last + 1).substr(0, 12), "PC-9801 640#");
    EXPECT_EQ(text_row(reset_text, 24), text_row(sim_text, 24));

    const std::string gvram = read_file(reset_dump / "gvram.bin");
    ASSERT_EQ(gvram.size(), 16 * 32768u);
    EXPECT_TRUE(all_zero(gvram, 0, kClearedBytes));
    std::map<std::string, std::string> shown = display_of(reset_dump);
    EXPECT_EQ(shown["colors"], "16");
    EXPECT_EQ(shown["graphics_display"], "on");
    EXPECT_EQ(shown["text_display"], "on");
    EXPECT_EQ(shown["display_area"], "c0");
    // The mode restored is the one its own test read: the run's 640x480.
    EXPECT_EQ(shown["mode_ax"], "000c");
    EXPECT_EQ(shown["mode_bx"], "3200");
    const std::vector<std::string> lines = lines_of(read_file(trace));
    const auto read_mode = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.rfind("int 18 ax=3100 ", 0) == 0;
    });
    ASSERT_NE(read_mode, lines.end());
    EXPECT_NE(read_mode->find("-> ax=000c bx=3200"), std::string::npos) << *read_mode;
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.rfind("int 18 ax=300c bx=3200 ", 0) == 0; }),
              2);  // the switch, and the return to the mode it read

    // The state file now holds the reset display: a second run finds 16 colours.
    const fs::path again = dir / "again";
    EXPECT_EQ(screen_reset({"--state", state.string(), "--dump", again.string()}).status, 0);
    EXPECT_EQ(display_of(again), shown);
}

}  // namespace

// The machine's command line, through whole runs of the test-only program
// fg_probe: each option's effect, and the errors that stop a run before
// any program code runs.
#include <gtest/gtest.h>

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "tests/host_png.h"
#include "tests/row_name.h"
#include "tests/run_program.h"
#include "tests/state_fixture.h"

namespace {

namespace fs = std::filesystem;

// Runs fg_probe as a separate process for each case and checks its exit status, its two output
// streams and the files its options leave behind. A test passes options first and then small
// commands such as "picture" or "poll:5", which the probe carries out in order. Files live in a
// directory made afresh for each test, and dumps are read back as raw bytes. Where one run must
// affect the next, the state file is the only link between them. The last part covers refusals,
// which end with status 2. This helper turns u8 literals into plain strings to compare with
// standard error.
std::string utf8(std::u8string_view s) { return std::string(s.begin(), s.end()); }

std::string read(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Code word of a text cell in a dump's tvram.bin.
uint16_t cell(const std::string& tvram, unsigned column, unsigned row) {
    std::size_t i = (row * 80 + column) * 2;
    return static_cast<uint16_t>(static_cast<uint8_t>(tvram[i]) | (static_cast<uint8_t>(tvram[i + 1]) << 8));
}

class Cli : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = info->name();
        std::replace(name.begin(), name.end(), '/', '_');  // a table row's name has one
        dir = std::filesystem::path(::testing::TempDir()) / ("fg_cli_" + std::to_string(getpid()) + "_" + name);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string file(const std::string& name) const { return (dir / name).string(); }
    std::string write(const std::string& name, const std::string& text) const {
        std::ofstream(file(name), std::ios::binary) << text;
        return file(name);
    }
    static fgtest::RunResult probe(const std::vector<std::string>& args, const std::string& input = {}) {
        return fgtest::run_program("tests/fg_probe", args, input);
    }

    std::filesystem::path dir;
};

TEST_F(Cli, TheProgramGetsItsNameAndTheArgumentsAfterTheOptions) {
    auto r = probe({"--clock", "01:02:03", "args", "x", "--y"});
    EXPECT_EQ(r.status, 0) << r.err;
    // Option parsing stops at "args", so the later "--y" reaches the program instead of being
    // refused as unknown.
    EXPECT_EQ(r.out, "argc=4\nargv[0]=fg_probe\nargv[1]=args\nargv[2]=x\nargv[3]=--y\n");
}

TEST_F(Cli, TheExitStatusIsTheLowByteOfTheResult) {
    // 300 is 12Ch, and its low byte 2Ch is 44.
    EXPECT_EQ(probe({"status:300"}).status, 44);
    EXPECT_EQ(probe({"status:255"}).status, 255);
}

TEST_F(Cli, ConsoleKeepsCallOrderBetweenStdioAndDosWrites) {
    auto r = probe({"--dump", file("d"), "text"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, utf8(u8"一二三四\n"));
    std::string tvram = read(file("d/tvram.bin"));
    ASSERT_EQ(tvram.size(), 16384u);
    std::vector<uint16_t> cells;
    for (unsigned c = 0; c < 8; ++c) cells.push_back(cell(tvram, c, 0));
    EXPECT_EQ(cells, (std::vector<uint16_t>{0x6C10, 0xEC10, 0x7326, 0xF326, 0x301B, 0xB01B, 0x4D1B, 0xCD1B}));
}

TEST_F(Cli, ACharacterSplitBetweenTwoWritesReachesTheHostWhole) {
    auto r = probe({"--dump", file("d"), "split", "dos:!"});
    // UTF-8 can only be made from both Shift-JIS bytes, so the first must be held until the second
    // arrives.
    EXPECT_EQ(r.err, utf8(u8"漢!"));
    std::string tvram = read(file("d/tvram.bin"));
    EXPECT_EQ(cell(tvram, 0, 0), 0x4114);
    EXPECT_EQ(cell(tvram, 1, 0), 0xC114);
    EXPECT_EQ(cell(tvram, 2, 0), '!');
}

TEST_F(Cli, StandardInputLinesAreReadAndEchoedOnTheTextScreen) {
    auto r = probe({"--dump", file("d"), "err:A==>", "line", "line", "line"}, "hello\r\nworld");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "line=[hello]\nline=[world]\nline=EOF\n");
    EXPECT_EQ(r.err, "A==>hello\nworld\n");  // input from a pipe: echoed in the log too
    std::string tvram = read(file("d/tvram.bin"));
    std::string row0, row1;
    for (unsigned c = 0; c < 9; ++c) row0 += static_cast<char>(cell(tvram, c, 0));
    for (unsigned c = 0; c < 5; ++c) row1 += static_cast<char>(cell(tvram, c, 1));
    EXPECT_EQ(row0, "A==>hello");
    EXPECT_EQ(row1, "world");
}

TEST_F(Cli, ConsoleCursorAndClearScreen) {
    auto r = probe({"--dump", file("d"), "err:xxxx", "cursor:5:3", "dos:C", "err:\r\nyy", "cls", "err:Z"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string tvram = read(file("d/tvram.bin"));
    EXPECT_EQ(cell(tvram, 0, 0), 'Z');
    // This cell held an 'x' before the clear, so a blank here shows that the screen was wiped and
    // not just the cursor sent home.
    EXPECT_EQ(cell(tvram, 1, 0), ' ');
    EXPECT_EQ(cell(tvram, 5, 3), ' ');
    // The same run without "cls" proves that the cells found blank above had really been written.
    auto r2 = probe({"--dump", file("e"), "err:xxxx", "cursor:5:3", "dos:C", "err:\r\nyy"});
    std::string before = read(file("e/tvram.bin"));
    EXPECT_EQ(cell(before, 5, 3), 'C');
    EXPECT_EQ(cell(before, 1, 4), 'y');
}

TEST_F(Cli, KeysTimedAndUntimed) {
    std::string keys = write("keys.txt", "# timed keys enter before their sense\n@2:UP @4:ESC @4:SPACE\nRETURN 0x4141\n");
    auto r = probe({"--keys", keys, "poll:5", "key", "key", "key", "wait"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Senses 1 and 3 find no key and print nothing. ESC and SPACE both enter before sense 4, but a
    // sense yields one key, so SPACE waits for sense 5. The blocking reads take the untimed keys
    // in order, and once those run out they get RETURN (1C0D).
    EXPECT_EQ(r.out,
              "sense 2: 3a00\nsense 4: 001b\nsense 5: 3420\n"
              "key=1c0d\nkey=4141\nkey=1c0d\nchar=0d\n");
}

TEST_F(Cli, MaxPollsTurnsEveryLaterSenseIntoEsc) {
    std::string keys = write("keys.txt", "@3:SPACE");
    auto r = probe({"--keys", keys, "--max-polls", "2", "poll:4"});
    // The limit of 2 leaves the first two senses alone. From the third on ESC is returned, even
    // where the script has SPACE.
    EXPECT_EQ(r.out, "sense 3: 001b\nsense 4: 001b\n");
    // A headless run stops polling for ever after 100000 senses.
    auto d = probe({"poll:100001"});
    EXPECT_EQ(d.out, "sense 100001: 001b\n");
}

TEST_F(Cli, ClockFixesTheTimeOfDay) {
    EXPECT_EQ(probe({"--clock", "23:05:59", "clock"}).out, "clock=23:05:59\n");
}

TEST_F(Cli, PokesSetBytesBeforeTheProgramStarts) {
    auto r = probe({"--poke", "0000:0458=80", "--poke", "ffff:ffff=3c", "--poke", "0:0458=81",
                    "peek:0000:0458", "peek:0FFE:000F"});
    // FFFF:FFFF is FFFF0h + FFFFh = 10FFEFh, which wraps at 20 bits to 0FFEFh, the same byte as
    // 0FFE:000F.
    EXPECT_EQ(r.out, "peek=81\npeek=3c\n");  // the later poke wins; FFFF:FFFF wraps
}

TEST_F(Cli, DumpWritesTheRawStateAndTheDisplayLines) {
    auto fresh = probe({"--dump", file("fresh")});
    ASSERT_EQ(fresh.status, 0) << fresh.err;
    // With no commands given, this is the state a program starts from, the baseline for the
    // changed values below.
    EXPECT_EQ(read(file("fresh/display.txt")),
              "mode_ax=0008\nmode_bx=2100\ncolors=16\ngraphics_display=off\ntext_display=on\n"
              "display_area=none\nbank=0\ncounter1=0\nbeeper=off\n");

    // Neither "a" nor "b" exists yet, so the dump has to create the whole path.
    auto r = probe({"--dump", file("a/b"), "picture", "beep"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The beep writes CDh and then 04h to the counter, low byte first as the trace test shows:
    // 04CDh is 1229.
    EXPECT_EQ(read(file("a/b/display.txt")),
              "mode_ax=000c\nmode_bx=3200\ncolors=256\ngraphics_display=on\ntext_display=on\n"
              "display_area=c0\nbank=8\ncounter1=1229\nbeeper=on\n");
    std::string gvram = read(file("a/b/gvram.bin"));
    std::string palette = read(file("a/b/palette.bin"));
    std::string tvram = read(file("a/b/tvram.bin"));
    ASSERT_EQ(gvram.size(), 524288u);
    ASSERT_EQ(palette.size(), 768u);
    ASSERT_EQ(tvram.size(), 16384u);
    EXPECT_EQ(gvram[0], 5);
    // One byte per pixel, 640 to a line, so this is the bottom right pixel of a 640x480 picture.
    EXPECT_EQ(gvram[479 * 640 + 639], 6);
    // Three bytes per entry in the order red, green, blue: offset 15 is where entry 5 starts, and
    // six bytes cover entries 5 and 6, the two pixel values checked above.
    EXPECT_EQ(palette.substr(15, 6), std::string("\x0a\x14\x1e\xc8\x64\x32"));
    // The attributes follow the 2000h bytes of character codes, so this is the attribute of the
    // top left cell.
    EXPECT_EQ(static_cast<uint8_t>(tvram[0x2000]), 0x45);
}

TEST_F(Cli, ScreenshotShowsWhatTheDisplayShows) {
    auto r = probe({"--screenshot", file("shot.png"), "picture"});
    ASSERT_EQ(r.status, 0) << r.err;
    fgtest::Png p = fgtest::read_png(file("shot.png"));
    ASSERT_TRUE(p.ok);
    EXPECT_TRUE(p.rgb);
    ASSERT_EQ(p.width, 640);
    ASSERT_EQ(p.height, 480);
    using Rgb = std::array<uint8_t, 3>;
    EXPECT_EQ(p.at(0, 0), (Rgb{255, 0, 0}));      // red reversed cell over pixel 0
    // Cells are 640 / 80 = 8 pixels wide, so x = 8 is the first pixel of the second cell.
    EXPECT_EQ(p.at(8, 15), (Rgb{0, 255, 255}));   // cyan reversed cell
    // The last pixel has value 6 and so shows palette entry 6; the next point shows entry 5.
    EXPECT_EQ(p.at(639, 479), (Rgb{200, 100, 50}));
    EXPECT_EQ(p.at(100, 450), (Rgb{10, 20, 30}));
    EXPECT_EQ(p.at(300, 450), (Rgb{0, 0, 0}));
}

// A pipe cannot be replaced by a rename: the picture goes into it.
TEST_F(Cli, AScreenshotToStandardOutputGoesIntoThePipe) {
    auto r = probe({"--screenshot", "/dev/stdout", "picture"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, 8), "\x89PNG\r\n\x1a\n");
}

TEST_F(Cli, TraceHasOneLinePerEventOfTheProgramOnly) {
    auto r = probe({"--trace", file("t"), "--poke", "e000:0100=01", "--clock", "01:02:03", "clock", "beep"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The time call returns hour and minute in CX (0102) and seconds in the high byte of DX (03).
    // The poke leaves no line, since only what the program itself does is traced.
    EXPECT_EQ(read(file("t")),
              "int 21 ax=2c00 bx=0000 cx=0000 dx=0000 -> ax=2c00 bx=0000 cx=0102 dx=0300 cf=0 zf=0\n"
              "out 3fdb cd\nout 3fdb 04\n"
              "int 18 ax=1700 bx=0000 cx=0000 dx=0000 -> ax=1700 bx=0000 cx=0000 dx=0000 cf=0 zf=0\n");
}

TEST_F(Cli, StateCarriesTheDisplayToTheNextRun) {
    ASSERT_EQ(probe({"--state", file("s"), "picture"}).status, 0);
    auto r = probe({"--state", file("s"), "--dump", file("d")});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string text = read(file("d/display.txt"));
    EXPECT_NE(text.find("colors=256\n"), std::string::npos) << text;
    EXPECT_EQ(read(file("d/gvram.bin"))[0], 5);
    // Just "s" and "d" may remain, so saving the state must leave no temporary file beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 2);
}

TEST_F(Cli, AStoppedProgramStillWritesItsFiles) {
    auto r = probe({"--state", file("s"), "--dump", file("d"), "picture", "stop", "status:9"});
    // Status 3 marks a stopped run; "status:9" comes after the stop and must not take effect.
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.err.find("stopped by the probe"), std::string::npos) << r.err;
    EXPECT_NE(read(file("d/display.txt")).find("colors=256\n"), std::string::npos);
    auto next = probe({"--state", file("s"), "--dump", file("e")});
    EXPECT_NE(read(file("e/display.txt")).find("colors=256\n"), std::string::npos);
}

TEST_F(Cli, HelpPrintsUsageAndRunsNothing) {
    auto r = probe({"--help", "args"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("usage: fg_probe"), std::string::npos);
    EXPECT_NE(r.out.find("--max-polls"), std::string::npos);
    // The "args" command would have printed its argument count.
    EXPECT_EQ(r.out.find("argc="), std::string::npos);
}

// {dir} in a string stands for the test's directory.
std::string in_dir(std::string s, const fs::path& dir) {
    for (std::size_t at; (at = s.find("{dir}")) != std::string::npos;) s.replace(at, 5, dir.string());
    return s;
}

std::vector<std::string> in_dir(const std::vector<std::string>& args, const fs::path& dir) {
    std::vector<std::string> out;
    for (const std::string& a : args) out.push_back(in_dir(a, dir));
    return out;
}

// One refused command line. The name becomes part of the test's name, so it must be unique and
// hold only letters, digits and underscores; the message is a piece to be found in standard error.
struct Refusal {
    const char* name;
    std::vector<std::string> args;   // {dir} stands for the test's directory; "args" would print
    const char* message;
};

void PrintTo(const Refusal& c, std::ostream* os) { *os << c.name; }

// Cli already derives from ::testing::Test, so only the parameter interface is added here.
class CliRefused : public Cli, public ::testing::WithParamInterface<Refusal> {};

TEST_P(CliRefused, StatusTwoAndAMessageBeforeTheProgramRuns) {
    write("bad.keys", "RETURN\n@5:ESC FOO\n");
    write("foreign.state", "not a state file at all");
    auto r = probe(in_dir(GetParam().args, dir));
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");  // the program never ran
}

INSTANTIATE_TEST_SUITE_P(
    Table, CliRefused,
    ::testing::Values(
        Refusal{"UnknownOption", {"--bogus", "args"}, "unknown option '--bogus'"},
        Refusal{"BadClock", {"--clock", "24:00:00", "args"}, "'24:00:00' for --clock"},
        Refusal{"BadPoke", {"--poke", "0:0=1FF", "args"}, "'0:0=1FF' for --poke"},
        Refusal{"BadMaxPolls", {"--max-polls", "many", "args"}, "'many' for --max-polls"},
        Refusal{"MissingValue", {"--dump"}, "--dump needs a value"},
        Refusal{"MalformedKeyScript", {"--keys", "{dir}/bad.keys", "args"}, "bad token 'FOO' on line 2"},
        Refusal{"MissingKeyScript", {"--keys", "{dir}/none.keys", "args"}, "none.keys"},
        Refusal{"ForeignState", {"--state", "{dir}/foreign.state", "args"}, "not a fevergrid state file"},
        Refusal{"UnwritableTrace", {"--trace", "{dir}/no/such/trace", "args"}, "/no/such/trace cannot be written"},
        Refusal{"AKeyScriptWithoutEnd", {"--keys", "/dev/zero", "args"}, "key script /dev/zero: too large"},
        Refusal{"ATraceNameTooLong", {"--trace", "{dir}/" + std::string(256, 't'), "args"}, "File name too long"},
        Refusal{"AStateFileThatIsADescriptor", {"--state", "/dev/stdout", "args"},
                "is not a regular file but a descriptor of the run"},
        Refusal{"AnOutputGivenTwice", {"--screenshot", "{dir}/a", "--screenshot", "{dir}/b", "args"},
                "option --screenshot is given twice"}),
    fgtest::RowName());

TEST_F(Cli, ARefusedStateFileIsNotOverwritten) {
    // The explicit length 16 keeps the NUL bytes: eight for the name and its NUL, four for the
    // version 7 with its low byte first, four for "rest".
    std::string path = write("old.state", std::string("FGSTATE\0\x07\0\0\0rest", 16));
    std::string before = read(path);
    auto r = probe({"--state", path, "picture"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("version 7"), std::string::npos) << r.err;
    // "picture" would have changed the saved display, so equal bytes show that the file was left
    // alone.
    EXPECT_EQ(read(path), before);
}

void put_bytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> bytes_of(const fs::path& path) {
    const std::string bytes = read(path.string());
    return {bytes.begin(), bytes.end()};
}

// The names in a folder, sorted.
std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

fs::perms mode_of(const fs::path& path) { return fs::status(path).permissions(); }

// A state file saved by this version: the fixture's bytes, version 2, and
// the cursor after them.
void expect_saved(const fs::path& path, uint8_t column, uint8_t row) {
    std::vector<uint8_t> b = bytes_of(path);
    ASSERT_EQ(b.size(), fgtest::kStateV1Size + 2) << path;
    EXPECT_EQ(b[8], 2);
    EXPECT_EQ(b[fgtest::kStateV1Size], column);
    EXPECT_EQ(b[fgtest::kStateV1Size + 1], row);
}

// A flock held on a file for the test's length, as a running program holds
// its state file's lock.
struct HeldLock {
    int fd = -1;
    ~HeldLock() {
        if (fd >= 0) close(fd);
    }
};

struct FileCase {
    const char* name;
    void (*arrange)(const fs::path& dir, HeldLock& lock);
    std::vector<std::string> args;   // the probe's, {dir} for the test's directory
    int status;
    const char* message;             // a piece of standard error, {dir} too; "" for none
    void (*check)(const fs::path& dir);
};

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

class CliFiles : public Cli, public ::testing::WithParamInterface<FileCase> {};

TEST_P(CliFiles, KeptAsTheirUserLeftThem) {
    const FileCase& c = GetParam();
    HeldLock lock;
    c.arrange(dir, lock);
    auto r = probe(in_dir(c.args, dir));
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(in_dir(c.message, dir)), std::string::npos) << r.err;
    if (c.status != 0) {
        EXPECT_EQ(r.out, "");  // refused before the program ran
    }
    c.check(dir);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CliFiles,
    ::testing::Values(
        FileCase{"SavedThroughALinkToItsTarget",
                  [](const fs::path& d, HeldLock&) {
                      fs::create_directory(d / "real");
                      put_bytes(d / "real" / "s", fgtest::state_v1_fixture());
                      fs::create_symlink("real/s", d / "link");
                  },
                  {"--state", "{dir}/link", "picture"}, 0, "",
                  [](const fs::path& d) {
                      ASSERT_TRUE(fs::is_symlink(fs::symlink_status(d / "link")));
                      EXPECT_EQ(fs::read_symlink(d / "link"), "real/s");
                      expect_saved(d / "real" / "s", 0, 0);
                      EXPECT_EQ(names_in(d / "real"), std::vector<std::string>{"s"});  // no temporary or lock left
                  }},
        FileCase{"ADanglingLinkSavesToItsTarget",
                  [](const fs::path& d, HeldLock&) {
                      fs::create_directory(d / "real");
                      fs::create_symlink(d / "real" / "new", d / "link");
                  },
                  {"--state", "{dir}/link", "picture"}, 0, "",
                  [](const fs::path& d) {
                      ASSERT_TRUE(fs::is_symlink(fs::symlink_status(d / "link")));
                      expect_saved(d / "real" / "new", 0, 0);
                      EXPECT_EQ(names_in(d), (std::vector<std::string>{"link", "real"}));
                  }},
        FileCase{"ItsModeIsKept",
                  [](const fs::path& d, HeldLock&) {
                      put_bytes(d / "s", fgtest::state_v1_fixture());
                      fs::permissions(d / "s", fs::perms(0640));
                  },
                  {"--state", "{dir}/s", "err:ab"}, 0, "",
                  [](const fs::path& d) {
                      EXPECT_EQ(mode_of(d / "s"), fs::perms(0640));
                      expect_saved(d / "s", 2, 0);
                  }},
        FileCase{"AReadOnlyFileIsRefused",
                  [](const fs::path& d, HeldLock&) {
                      put_bytes(d / "s", fgtest::state_v1_fixture());
                      fs::permissions(d / "s", fs::perms(0444));
                  },
                  {"--state", "{dir}/s", "args"}, 2, "state file {dir}/s cannot be saved",
                  [](const fs::path& d) {
                      EXPECT_EQ(mode_of(d / "s"), fs::perms(0444));
                      EXPECT_TRUE(bytes_of(d / "s") == fgtest::state_v1_fixture());
                      EXPECT_EQ(names_in(d), std::vector<std::string>{"s"});
                  }},
        FileCase{"AFolderThatCannotBeWrittenIsRefused",
                  [](const fs::path& d, HeldLock&) {
                      fs::create_directory(d / "ro");
                      fs::permissions(d / "ro", fs::perms(0555));
                  },
                  {"--state", "{dir}/ro/s", "args"}, 2, "folder {dir}/ro",
                  [](const fs::path& d) { EXPECT_TRUE(fs::is_empty(d / "ro")); }},
        FileCase{"ASecondRunIsRefusedWhileTheLockIsHeld",
                  [](const fs::path& d, HeldLock& lock) {
                      put_bytes(d / "s", fgtest::state_v1_fixture());
                      lock.fd = open((d / "s.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
                      ASSERT_GE(lock.fd, 0);
                      ASSERT_EQ(flock(lock.fd, LOCK_EX | LOCK_NB), 0);
                  },
                  {"--state", "{dir}/s", "args"}, 2, "state file {dir}/s is in use by another run",
                  [](const fs::path& d) { EXPECT_TRUE(bytes_of(d / "s") == fgtest::state_v1_fixture()); }},
        FileCase{"AFirstVersionFileIsReadWithTheCursorAtTheTopLeft",
                  [](const fs::path& d, HeldLock&) { put_bytes(d / "s", fgtest::state_v1_fixture()); },
                  {"--state", "{dir}/s", "--dump", "{dir}/d", "err:X"}, 0, "X",
                  [](const fs::path& d) {
                      std::string tvram = read((d / "d" / "tvram.bin").string());
                      EXPECT_EQ(cell(tvram, 0, 0), 'X');
                      EXPECT_EQ(cell(tvram, 1, 0), 'i');  // the rest of the fixture's "first"
                      EXPECT_NE(read((d / "d" / "display.txt").string()).find("colors=256\n"), std::string::npos);
                      expect_saved(d / "s", 1, 0);
                  }},
        FileCase{"AUsersFileThatBearsTheLocksNameStays",
                 [](const fs::path& d, HeldLock&) { std::ofstream(d / "s.lock") << "notes"; },
                 {"--state", "{dir}/s", "args"}, 0, "",
                 [](const fs::path& d) {
                     EXPECT_EQ(read((d / "s.lock").string()), "notes");
                     expect_saved(d / "s", 0, 0);
                 }},
        // 250 bytes: the longest name whose lock file's name still fits.
        FileCase{"AStateFileOfTheLongestNameIsSaved", [](const fs::path&, HeldLock&) {},
                 {"--state", "{dir}/" + std::string(250, 's'), "args"}, 0, "",
                 [](const fs::path& d) {
                     expect_saved(d / std::string(250, 's'), 0, 0);
                     EXPECT_EQ(names_in(d), std::vector<std::string>{std::string(250, 's')});
                 }},
        FileCase{"ATraceIsReplacedWholeAndItsHardLinkKeepsTheOld",
                 [](const fs::path& d, HeldLock&) {
                     std::ofstream(d / "t") << "old";
                     fs::create_hard_link(d / "t", d / "t2");
                 },
                 {"--trace", "{dir}/t", "clock"}, 0, "",
                 [](const fs::path& d) {
                     EXPECT_EQ(read((d / "t2").string()), "old");
                     EXPECT_EQ(read((d / "t").string()).rfind("int 21 ax=2c00", 0), 0u);
                     EXPECT_EQ(names_in(d), (std::vector<std::string>{"t", "t2"}));
                 }},
        FileCase{"AReadOnlyTraceIsRefused",
                 [](const fs::path& d, HeldLock&) {
                     std::ofstream(d / "t") << "old";
                     fs::permissions(d / "t", fs::perms(0444));
                 },
                 {"--trace", "{dir}/t", "args"}, 2, "trace {dir}/t cannot be written",
                 [](const fs::path& d) {
                     EXPECT_EQ(read((d / "t").string()), "old");
                     EXPECT_EQ(names_in(d), std::vector<std::string>{"t"});
                 }},
        FileCase{"AScreenshotIntoAFolderIsRefused",
                 [](const fs::path& d, HeldLock&) { fs::create_directory(d / "sub"); },
                 {"--screenshot", "{dir}/sub", "args"}, 2, "screenshot {dir}/sub cannot be written",
                 [](const fs::path& d) { EXPECT_TRUE(fs::is_empty(d / "sub")); }},
        FileCase{"ADumpIntoAFileIsRefused", [](const fs::path& d, HeldLock&) { std::ofstream(d / "f") << "keep"; },
                 {"--dump", "{dir}/f/d", "args"}, 2, "dump folder {dir}/f/d cannot be written",
                 [](const fs::path& d) { EXPECT_EQ(read((d / "f").string()), "keep"); }},
        FileCase{"AnOverlongStateFileSaysByHowMuch",
                 [](const fs::path& d, HeldLock&) {
                     std::vector<uint8_t> b = fgtest::state_v1_fixture();
                     b.resize(b.size() + 100);
                     put_bytes(d / "s", b);
                 },
                 {"--state", "{dir}/s", "args"}, 2, "state file has 100 trailing bytes",
                 [](const fs::path& d) { EXPECT_EQ(fs::file_size(d / "s"), fgtest::kStateV1Size + 100); }},
        FileCase{"ADumpThroughALinkToAFolderNotMadeYet",
                 [](const fs::path& d, HeldLock&) { fs::create_symlink("made/later", d / "dl"); },
                 {"--dump", "{dir}/dl", "args"}, 0, "",
                 [](const fs::path& d) {
                     EXPECT_TRUE(fs::is_symlink(fs::symlink_status(d / "dl")));
                     EXPECT_EQ(fs::file_size(d / "made" / "later" / "gvram.bin"), 524288u);
                 }},
        FileCase{"EveryOutputMayGoToTheNullDevice", [](const fs::path&, HeldLock&) {},
                 {"--keys", "/dev/null", "--trace", "/dev/null", "--screenshot", "/dev/null", "args"}, 0, "",
                 [](const fs::path& d) { EXPECT_TRUE(fs::is_empty(d)); }}),
    fgtest::RowName());

TEST_F(Cli, TheCursorCarriesOnFromTheLastRun) {
    ASSERT_EQ(probe({"--state", file("s"), "err:one\r\ntw"}).status, 0);
    auto r = probe({"--state", file("s"), "--dump", file("d"), "err:o"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string tvram = read(file("d/tvram.bin"));
    EXPECT_EQ(cell(tvram, 0, 0), 'o');
    EXPECT_EQ(cell(tvram, 0, 1), 't');
    EXPECT_EQ(cell(tvram, 2, 1), 'o');
    expect_saved(file("s"), 3, 1);
}

struct Clash {
    const char* name;
    void (*arrange)(const fs::path& dir);  // nullptr: nothing to make
    std::vector<std::string> args;          // {dir} for the test's directory
    const char* first;                      // the two options the message names
    const char* second;
};

void PrintTo(const Clash& c, std::ostream* os) { *os << c.name; }

class CliOutputsClash : public Cli, public ::testing::WithParamInterface<Clash> {};

TEST_P(CliOutputsClash, RefusedNamingBothOptionsBeforeTheRun) {
    const Clash& c = GetParam();
    if (c.arrange != nullptr) c.arrange(dir);
    std::vector<std::string> before = names_in(dir);
    std::vector<std::string> args = in_dir(c.args, dir);
    args.push_back("args");
    auto r = probe(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(in_dir(c.first, dir)), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(in_dir(c.second, dir)), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("name one file"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(names_in(dir), before);  // nothing made
}

INSTANTIATE_TEST_SUITE_P(
    Table, CliOutputsClash,
    ::testing::Values(
        Clash{"StateAndScreenshot", nullptr, {"--state", "{dir}/x", "--screenshot", "{dir}/x"}, "--state", "--screenshot"},
        Clash{"StateAndTrace", nullptr, {"--trace", "{dir}/x", "--state", "{dir}/x"}, "--state", "--trace"},
        Clash{"TheStateFilesLock", nullptr, {"--state", "{dir}/x", "--screenshot", "{dir}/x.lock"},
              "--state {dir}/x (its lock file)", "--screenshot"},
        Clash{"ScreenshotInTheDump", nullptr, {"--dump", "{dir}/d", "--screenshot", "{dir}/d/gvram.bin"}, "--screenshot",
              "--dump {dir}/d (its gvram.bin)"},
        Clash{"TraceInTheDump", nullptr, {"--trace", "{dir}/d/display.txt", "--dump", "{dir}/d"}, "--trace",
              "(its display.txt)"},
        Clash{"ALinkToTheStateFile", [](const fs::path& d) { fs::create_symlink("x", d / "l"); },
              {"--state", "{dir}/x", "--screenshot", "{dir}/l"}, "--state", "--screenshot"},
        Clash{"OneFolderSpelledTwoWays", [](const fs::path& d) { fs::create_directory(d / "sub"); },
              {"--screenshot", "{dir}/sub/../p", "--trace", "{dir}/./p"}, "--screenshot", "--trace"},
        Clash{"ALinkedFolder", [](const fs::path& d) {
                  fs::create_directory(d / "d");
                  fs::create_directory_symlink("d", d / "dl");
              },
              {"--dump", "{dir}/d", "--trace", "{dir}/dl/tvram.bin"}, "--trace", "(its tvram.bin)"},
        Clash{"OneExistingFileUnderTwoNames", [](const fs::path& d) {
                  std::ofstream(d / "p") << "x";
                  fs::create_hard_link(d / "p", d / "q");
              },
              {"--screenshot", "{dir}/p", "--state", "{dir}/q"}, "--screenshot", "--state"},
        Clash{"AnOutputOverTheKeyScript", [](const fs::path& d) { std::ofstream(d / "k") << "RETURN"; },
              {"--keys", "{dir}/k", "--trace", "{dir}/k"}, "--keys", "--trace"}),
    fgtest::RowName());

TEST_F(Cli, DashHIsHelpAndAHelpThatCannotBeWrittenSaysSo) {
    auto r = probe({"-h", "args"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("usage: fg_probe"), std::string::npos);
    EXPECT_EQ(r.out.find("argc="), std::string::npos);
    auto full = fgtest::run_process("/bin/sh", {"-c", "exec \"$0\" --help >/dev/full", fgtest::binary_path("tests/fg_probe")});
    EXPECT_EQ(full.status, 2);
    EXPECT_NE(full.err.find("cannot write the help text: No space left on device"), std::string::npos) << full.err;
}

// A path comes from outside: a terminal must not act on its bytes, and the
// message stays one line.
TEST_F(Cli, APathIsShownWithoutTheBytesATerminalWouldActOn) {
    auto r = probe({"--state", file("\x1b[31mred\nline\xff/s"), "args"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("\\x1b[31mred\\x0aline\\xff/s"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
}

// /dev/stdout opened by the shell for appending: the picture goes after
// what the file held, as any write to standard output would.
TEST_F(Cli, AScreenshotToStandardOutputAppendsWhereTheShellAppends) {
    write("log", "old\n");
    auto r = fgtest::run_process("/bin/sh", {"-c", "exec \"$0\" --screenshot /dev/stdout picture >>\"$1\"",
                                             fgtest::binary_path("tests/fg_probe"), file("log")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read(file("log")).substr(0, 12), "old\n\x89PNG\r\n\x1a\n");
}

// A descriptor open for reading only cannot take a picture: told before
// the run, not after it.
TEST_F(Cli, AScreenshotIntoADescriptorOpenForReadingIsRefused) {
    write("f", "keep");
    auto r = fgtest::run_process("/bin/sh", {"-c", "exec \"$0\" --screenshot /dev/fd/9 args 9<\"$1\"",
                                             fgtest::binary_path("tests/fg_probe"), file("f")});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("screenshot /dev/fd/9 cannot be written: descriptor 9 is open for reading only"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(read(file("f")), "keep");
}

// A file size limit (ulimit -f) fails the save with a message, not the run
// with SIGXFSZ, and leaves no temporary file.
TEST_F(Cli, AFileSizeLimitFailsTheSaveWithAMessage) {
    auto r = fgtest::run_process("/bin/sh", {"-c", "ulimit -f 16 && exec \"$0\" --state \"$1\" args",
                                             fgtest::binary_path("tests/fg_probe"), file("s")});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("cannot save state file " + file("s") + ": File too large"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(Cli, AnOutputThatCannotBeWrittenIsReported) {
    // No command is given, so the status comes from the screenshot alone. Unlike a dump, it does
    // not create missing directories.
    auto r = probe({"--screenshot", file("no/such/dir/shot.png")});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("shot.png"), std::string::npos);
}

}  // namespace

// Whole runs of straight_sim through the host: the console as the user
// sees it (UTF-8 from the console device), the summary and the exit status,
// with a fixed clock and a key script.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/console_log.h"
#include "tests/run_program.h"
#include "tests/sim_texts.h"

namespace {

// A file of its own for one run, removed after it: a key script, a trace.
class TempFile {
public:
    explicit TempFile(const std::string& contents = {}) {
        char name[] = "/tmp/fg_sim_runXXXXXX";
        const int fd = mkstemp(name);
        path_ = name;
        if (fd >= 0) {
            const ssize_t written = write(fd, contents.data(), contents.size());
            (void)written;
            close(fd);
        }
    }
    ~TempFile() { std::remove(path_.c_str()); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

fgtest::RunResult run_sim(const std::string& input, const std::string& keys,
                          std::vector<std::string> extra = {}) {
    TempFile script(keys);
    std::vector<std::string> args{"--clock", "12:34:56", "--keys", script.path()};
    args.insert(args.end(), extra.begin(), extra.end());
    return fgtest::run_program(STRAIGHT_SIM_EXE, args, input);
}

using namespace fgtest::texts;

// Answered "1000\n1\n0\n0\n" from a pipe: the log shows each answer echoed.
const std::string kDialogue = std::string(kTitle) + "\r\n" + kAskPopulation + "1000\r\n" + kAskRestriction + "1\r\n" +
                              kAskIsolation + "0\r\n" + kAskClick + "0\r\n";

TEST(StraightSim, EscOnTheFirstStepGivesTheWholeConsoleAndAnEmptySummary) {
    const fgtest::RunResult r = run_sim("1000\n1\n0\n0\n", "@1:ESC");
    EXPECT_EQ(r.status, 255);  // RETURN for the final key when the script has none
    EXPECT_EQ(r.err, fgtest::as_log(kDialogue + "Population=[1000], Width=[160], Height=[160] \r\n" + kStartPrompt +
                                    kScreenOk + kLegend1000 + kEmptySummary + kClosing));
}

// The end tone, sounded once after the run: counter #1 gets 1229 (04CDh) low
// byte first around eight waits, then the beeper is on for (1000 + 1) x 32 =
// 32,032 writes to the wait port, about 19 ms at 0.6 us a write.
TEST(StraightSim, TheEndToneIsDivisor1229For32032Waits) {
    TempFile trace;
    const fgtest::RunResult r = run_sim("1000\n1\n0\n0\n", "@1:ESC", {"--trace", trace.path()});
    ASSERT_EQ(r.status, 255) << r.err;
    std::vector<std::string> lines;
    std::ifstream in(trace.path());
    for (std::string line; std::getline(in, line);) lines.push_back(line);

    const std::string wait = "out 005f 00";
    std::vector<std::string> tone{"out 3fdb cd"};
    tone.insert(tone.end(), 8, wait);
    tone.push_back("out 3fdb 04");
    tone.push_back("int 18 ax=1700 bx=0000 cx=0000 dx=0000 -> ax=1700 bx=0000 cx=0000 dx=0000 cf=0 zf=0");
    tone.insert(tone.end(), 32032, wait);
    tone.push_back("int 18 ax=1800 bx=0000 cx=0000 dx=0000 -> ax=1800 bx=0000 cx=0000 dx=0000 cf=0 zf=0");

    const auto first = std::find(lines.begin(), lines.end(), "out 3fdb cd");
    ASSERT_NE(first, lines.end()) << "no end tone in the trace";
    ASSERT_GE(static_cast<std::size_t>(lines.end() - first), tone.size());
    EXPECT_TRUE(std::equal(tone.begin(), tone.end(), first));
    // Nothing else sounds: no other count, no other wait, no other switch.
    EXPECT_EQ(
        std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("out 3fdb", 0) == 0; }), 2);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), wait), 8 + 32032);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), tone[10]), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), tone.back()), 1);
}

TEST(StraightSim, AFixedClockGivesThePinnedRun) {
    // 300 steps of 2,000 agents with one in three moving and isolation on.
    const std::string summary =
        "\r\n"
        "最大の感染者数＝170（34日目）\r\n"
        "経済的損失＝5328\r\n\r\n" +
        std::string(kClosing);
    for (int run = 0; run < 2; ++run) {
        const fgtest::RunResult r = run_sim("2000\n3\n1\n0\n", "@301:ESC RETURN GT");
        EXPECT_EQ(r.status, 62);
        ASSERT_GE(r.err.size(), fgtest::as_log(summary).size());
        EXPECT_EQ(r.err.substr(r.err.size() - fgtest::as_log(summary).size()), fgtest::as_log(summary)) << r.err;
    }
}

TEST(StraightSim, EndedInputTakesTheDefaultsWithTheirEchoes) {
    const fgtest::RunResult r = run_sim("", "@1:ESC");
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.err.substr(0, r.err.find("Population=")),
              fgtest::as_log(std::string(kTitle) + "\r\n" + kAskPopulation + "2000\r\n" + kAskRestriction + "1\r\n" +
                             kAskIsolation + kAskClick));
    EXPECT_NE(r.err.find("Population=[2000], Width=[160], Height=[160] \n"), std::string::npos);
}

TEST(StraightSim, ARefusedScreenPrintsItsMessageAndEndsWithStatus1) {
    struct Case {
        const char* poke;
        const char* message;
    };
    const Case cases[] = {
        {"0000:0501=08", "ハイレゾリューションモードでは実行できません.\r\n"},
        {"0000:0458=80", "Ｈ９８ノーマルモードでは実行できません."},  // no line end
        {"0000:054C=02", "標準８色モードしか装備されていない機種では実行できません.\r\n"},
        {"0000:054C=04", "Graphic Chargerが装備されていない機種では実行できません.\r\n"},
        {"0000:045C=00", "PC-9821 640×480 256色グラフィック画面は使用できません.\r\n"},
    };
    const std::string before =
        std::string("Population=[1000], Width=[160], Height=[160] \r\n") + kStartPrompt;
    for (const Case& c : cases) {
        const fgtest::RunResult r = run_sim("1000\n1\n0\n0\n", "", {"--poke", c.poke});
        EXPECT_EQ(r.status, 1) << c.poke;
        EXPECT_EQ(r.err, fgtest::as_log(kDialogue + before + c.message)) << c.poke;
    }
}

}  // namespace

// Whole runs of randomwalk_sim through the host: a fixed clock, a key
// script and the four answers in; the title, the summary and the exit
// status out.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>

#include "tests/console_log.h"
#include "tests/row_name.h"
#include "tests/run_program.h"

namespace {

constexpr char kProgram[] = "sim/random_walk/randomwalk_sim";

struct RunCase {
    const char* name;
    const char* answers;
    const char* keys;  // the start key and the final key are the untimed ones
    int status;
    const char* summary;
};
void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

const RunCase kRuns[] = {
    // ESC at the first key poll: nothing was counted.
    {"esc_at_once_then_gt", "2000\n1\n0\n0\n", "@1:ESC RETURN GT", 62,
     "最大の感染者数＝0（0日目）\r\n経済的損失＝0\r\n"},
    // ESC at step 99's poll: charts of steps 0 to 98 at restriction 2, a loss
    // of the sum of step / 16 over them.
    {"esc_at_step_99", "2000\n2\n0\n0\n", "@100:ESC RETURN RETURN", 255,
     "最大の感染者数＝21（16日目）\r\n経済的損失＝258\r\n"},
    // Isolated, the three seeded agents stand where no mover reaches them:
    // three infected up to step 125 (day 20), none at step 126, which ends
    // the run by itself; the loss is 24 times the sum of step / 16 over
    // steps 0 to 126.
    {"ends_by_itself", "500\n25\n1\n0\n", "RETURN RETURN", 255, "最大の感染者数＝3（20日目）\r\n経済的損失＝10584\r\n"},
};

class RandomWalkRun : public ::testing::TestWithParam<RunCase> {};

TEST_P(RandomWalkRun, SummaryAndStatus) {
    const RunCase& c = GetParam();
    char keys_path[] = "/tmp/fg_randomwalk_keys_XXXXXX";
    const int fd = mkstemp(keys_path);
    ASSERT_GE(fd, 0);
    const std::string script = std::string(c.keys) + "\n";
    ASSERT_EQ(write(fd, script.data(), script.size()), static_cast<ssize_t>(script.size()));
    close(fd);

    const fgtest::RunResult r =
        fgtest::run_program(kProgram, {"--clock", "08:30:15", "--keys", keys_path}, c.answers);
    std::remove(keys_path);

    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(fgtest::as_log(std::string("\r\n") + c.summary + "\r\nどれかのキーを押すと終了します.\r\n")),
              std::string::npos)
        << r.err;
    // The whole title first, the 40-byte cut on the legend's first row.
    EXPECT_EQ(
        r.err.rfind(fgtest::as_log("FEVERGRID 感染ｼﾐｭﾚｰｼｮﾝ V3 RandomW TYPE1  （PC-9821ｸﾞﾗﾌｨｯｸﾃﾞﾓﾝｽﾄﾚｰｼｮﾝ）\r\n"), 0),
        0u);
    EXPECT_NE(r.err.find(fgtest::as_log("\x1b[2JFEVERGRID 感染ｼﾐｭﾚｰｼｮﾝ V3 RandomW TYPE1 \r\n")), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Runs, RandomWalkRun, ::testing::ValuesIn(kRuns), fgtest::RowName());

}  // namespace

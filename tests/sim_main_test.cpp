// The main program on the machine, in this process: the set-up of the
// picture and the legend, the summary and the exit status of the final key.
// Compiled as Shift-JIS, like the program's texts.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "machine/memory.h"
#include "pc98/pc98.h"
#include "pc98/screen_mode.h"
#include "tests/row_name.h"
#include "tests/sim_capture.h"
#include "tests/sim_fixture.h"
#include "tests/sim_texts.h"

namespace {

namespace texts = fgtest::texts;

using fgtest::keys::kEsc;

template <class Base>
class MainFixture : public Base {
protected:
    // Runs dos_main with `input` as standard input; ESC at the first step's
    // key poll unless the test puts other timed keys. Returns the status;
    // formatted output lands in `console`, DOS writes in this->host.err.
    int run(const std::string& input, uint16_t final_key, bool esc_at_once = true) {
        if (esc_at_once) this->host.timed_keys.emplace(1, kEsc);
        this->host.keys = {0x1C0D, final_key};  // start key, final key
        int status = 0;
        console = fgtest::with_console(input, [&] { status = dos_main(0, nullptr); });
        return status;
    }

    std::string console;
};

using MainRun = MainFixture<fgtest::SimTest>;

struct FinalKey {
    const char* name;
    uint16_t key;
    int status;
    bool still_256;
};
using MainFinalKey = MainFixture<fgtest::SimParamTest<FinalKey>>;

const char kAnswers[] = "1000\n1\n0\n0\n";

TEST_P(MainFinalKey, GivesTheExitStatusAndDecidesTheScreen) {
    const FinalKey& c = GetParam();
    EXPECT_EQ(run(kAnswers, c.key), c.status);
    EXPECT_EQ(m.display.colors_256, c.still_256);
}

// The status is the low byte of the final key's result, 255 for a result of
// 0: RETURN and HOME give 0, UP its whole key data 3A00h.
INSTANTIATE_TEST_SUITE_P(Keys, MainFinalKey,
                         ::testing::Values(FinalKey{"Return", 0x1C0D, 255, false},
                                           FinalKey{"GreaterThan", 0x313E, 62, false},
                                           FinalKey{"Home", 0x3E00, 255, false}, FinalKey{"LetterA", 0x1E41, 65, true},
                                           FinalKey{"UpArrow", 0x3A00, 0, true}),
                         fgtest::RowName());

TEST_F(MainRun, EscOnTheFirstStepReportsNothingAndTheLegendShowsTheCutTitle) {
    run(kAnswers, 0x1C0D);
    const std::string dialogue_end = "Population=[1000], Width=[160], Height=[160] \r\n";
    const std::string expected_tail =
        dialogue_end + texts::kLegend1000 + texts::kEmptySummary + texts::kClosing;
    ASSERT_GE(console.size(), expected_tail.size());
    EXPECT_EQ(console.substr(console.size() - expected_tail.size()), expected_tail);
    EXPECT_EQ(host.err, std::string(texts::kStartPrompt) + texts::kScreenOk);
    EXPECT_EQ(std::string(title_text).size(), 40u);
}

TEST_F(MainRun, TheSummaryPrintsThePeakUnsignedAndTheLossOfTheRun) {
    // Ten steps, then ESC: the chart step has counted the three seeded agents.
    host.timed_keys.emplace(11, kEsc);
    run("1000\n2\n0\n0\n", 0x1C0D, false);
    EXPECT_NE(console.find("最大の感染者数＝" + std::to_string(peak_infected) + "（" +
                           std::to_string(peak_date) + "日目）\r\n"),
              std::string::npos);
    EXPECT_GE(peak_infected, 3);
    EXPECT_EQ(peak_date, 1);  // the peak holds through the last step, column 4
    EXPECT_EQ(economic_loss, 0u);  // columns below 8 cost nothing
}

TEST_F(MainRun, TheFrameAndTheChartLinesAreThePicturesOnlyPixels) {
    run(kAnswers, 0x1C0D);  // ESC before any dot; RETURN keeps the picture
    std::set<std::pair<uint32_t, uint32_t>> frame;
    for (uint32_t x = 318; x <= 639; ++x) frame.insert({x, 0}), frame.insert({x, 321});
    for (uint32_t y = 0; y <= 321; ++y) frame.insert({318, y}), frame.insert({639, y});
    const auto& gvram = m.memory.gvram;
    for (uint32_t offset = 0; offset < machine::kGraphicsMemory; ++offset) {
        const uint32_t x = offset % 640;
        const uint32_t y = offset / 640;
        uint8_t expected = 0;
        if (frame.count({x, y}) != 0) expected = 255;
        if (y == 416 || y == 456) expected = 128;
        ASSERT_EQ(gvram[offset], expected) << x << ',' << y;
    }
}

}  // namespace

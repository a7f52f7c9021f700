// The start dialogue: the conversion of an answer, the limits with their
// replacements and echoes, and the exact Shift-JIS bytes on standard error.
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <string_view>

#include "sim/sim.h"
#include "tests/row_name.h"
#include "tests/sim_capture.h"
#include "tests/sim_texts.h"

namespace {

// The Shift-JIS (CP932) bytes of a UTF-8 text, by the C library's codec.
std::string sjis(std::string_view utf8) {
    iconv_t cd = iconv_open("CP932", "UTF-8");
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
    std::string in(utf8);
    // CP932 uses at most two bytes for a character, so twice the input size always holds the
    // result; the extra byte keeps the buffer non-empty for an empty text.
    std::string out(in.size() * 2 + 1, '\0');
    char* src = in.data();
    char* dst = out.data();
    size_t src_left = in.size();
    size_t dst_left = out.size();
    // iconv moves both pointers and counts the two sizes down as it goes; (size_t)-1 reports an
    // input it could not convert completely.
    const size_t done = iconv(cd, &src, &src_left, &dst, &dst_left);
    EXPECT_NE(done, static_cast<size_t>(-1)) << utf8;
    iconv_close(cd);
    // What is left of the buffer is cut off: one three-byte kanji gets 7 bytes, fills 2, leaves 5,
    // and the result has size 2.
    out.resize(out.size() - dst_left);
    return out;
}

const std::string kTitle = sjis(fgtest::texts::kTitle);
const std::string kAskPopulation = sjis(fgtest::texts::kAskPopulation);
const std::string kAskRestriction = sjis(fgtest::texts::kAskRestriction);
const std::string kAskIsolation = sjis(fgtest::texts::kAskIsolation);
const std::string kAskClick = sjis(fgtest::texts::kAskClick);

// Runs the dialogue with `input` on standard input; returns what it wrote to
// standard error.
std::string run_with_input(const std::string& input) {
    // The stored answers stay in the simulation's globals, where the tests read them after this
    // call.
    return fgtest::with_console(input, [] { run_dialogue(); });
}

// Reads the global at the moment of the call, so it belongs after the dialogue has run; an answer
// of 499 then shows as 2000.
std::string parameter_line() {
    return "Population=[" + std::to_string(population) + "], Width=[160], Height=[160] \r\n";
}

// The accumulator's wrap at 2^32 cannot show through the low 16 bits it
// leaves, so a long number is an ordinary row: its low 16 bits.
TEST(ParseAnswer, ReadsLikeTheRuntimesDecimalConversion) {
    struct Case {
        const char* line;
        int16_t value;
    };
    const Case cases[] = {
        {"", 0},
        {"abc", 0},
        {"  +1200abc", 1200},
        {"\t\t-5", -5},
        {"70000", 4464},
        {"65537", 1},
        {"-1", -1},
        {"+-3", 0},
        {"- 3", 0},
        {"12 34", 12},
        {"007", 7},
        {"4294967297", 1},
        {"99999999999", -6145},
        {"-32768", -32768},
        {"32768", -32768},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_answer(c.line), c.value) << '"' << c.line << '"';
}

// One answer per question; the others are plain accepted values.
struct AnswerCase {
    const char* name;
    const char* population_answer;
    const char* restriction_answer;
    const char* isolation_answer;
    const char* click_answer;
    int16_t population;
    // A fiftieth of the population that was stored, not of the one typed: 4464 gives 89, and a
    // refused 499 gives 2000 / 50 = 40.
    int16_t population_step;
    int16_t restriction;
    int16_t isolation;
    int16_t click;
    // The replacement value and CR LF, written right after the question; empty when the answer was
    // accepted.
    const char* population_echo;
    const char* restriction_echo;
};

// Nothing is reset between rows, so each row relies on the dialogue to store every value it
// checks.
class DialogueAnswers : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(DialogueAnswers, StoreLimitAndEchoAsTheTableSays) {
    const AnswerCase& c = GetParam();
    const std::string input = std::string(c.population_answer) + "\n" + c.restriction_answer +
                              "\n" + c.isolation_answer + "\n" + c.click_answer + "\n";
    const std::string err = run_with_input(input);

    EXPECT_EQ(population, c.population);
    EXPECT_EQ(population_step, c.population_step);
    EXPECT_EQ(restriction_ratio, c.restriction);
    EXPECT_EQ(isolation_on, c.isolation);
    EXPECT_EQ(click_on, c.click);
    // No question asks for the field size, yet the dialogue has to set it.
    EXPECT_EQ(field_width, 160);
    EXPECT_EQ(field_height, 160);
    const std::string expected = kTitle + "\r\n" + kAskPopulation + c.population_echo +
                                 kAskRestriction + c.restriction_echo + kAskIsolation +
                                 kAskClick + parameter_line();
    EXPECT_EQ(err, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DialogueAnswers,
    ::testing::Values(
        // population
        AnswerCase{"PopulationLowest", "500", "1", "0", "0", 500, 10, 1, 0, 0, "", ""},
        AnswerCase{"PopulationHighest", "5000", "1", "0", "0", 5000, 100, 1, 0, 0, "", ""},
        AnswerCase{"PopulationUsual", "2000", "1", "0", "0", 2000, 40, 1, 0, 0, "", ""},
        AnswerCase{"PopulationBelowRange", "499", "1", "0", "0", 2000, 40, 1, 0, 0, "2000\r\n", ""},
        AnswerCase{"PopulationAboveRange", "5001", "1", "0", "0", 2000, 40, 1, 0, 0, "2000\r\n", ""},
        AnswerCase{"PopulationEmpty", "", "1", "0", "0", 2000, 40, 1, 0, 0, "2000\r\n", ""},
        AnswerCase{"PopulationLetters", "letters", "1", "0", "0", 2000, 40, 1, 0, 0, "2000\r\n", ""},
        AnswerCase{"PopulationBlanksSignAndLetters", "  +1200abc", "1", "0", "0", 1200, 24, 1, 0, 0, "", ""},
        AnswerCase{"PopulationLow16Bits", "70000", "1", "0", "0", 4464, 89, 1, 0, 0, "", ""},
        // restriction
        AnswerCase{"RestrictionZero", "1000", "0", "0", "0", 1000, 20, 1, 0, 0, "", "1\r\n"},
        AnswerCase{"RestrictionNegative", "1000", "-7", "0", "0", 1000, 20, 1, 0, 0, "", "1\r\n"},
        AnswerCase{"RestrictionEmpty", "1000", "", "0", "0", 1000, 20, 1, 0, 0, "", "1\r\n"},
        AnswerCase{"RestrictionAboveRange", "1000", "26", "0", "0", 1000, 20, 25, 0, 0, "", "25\r\n"},
        AnswerCase{"RestrictionHighest", "1000", "25", "0", "0", 1000, 20, 25, 0, 0, "", ""},
        AnswerCase{"RestrictionLow16BitsOne", "1000", "65537", "0", "0", 1000, 20, 1, 0, 0, "", ""},
        // isolation and click: only limited to 1, silently
        AnswerCase{"IsolationAndClickTwoLimitedToOne", "1000", "3", "2", "2", 1000, 20, 3, 1, 1, "", ""},
        AnswerCase{"IsolationAndClickNegativeKept", "1000", "3", "-1", "-1", 1000, 20, 3, -1, -1, "", ""},
        AnswerCase{"IsolationOn", "1000", "3", "1", "0", 1000, 20, 3, 1, 0, "", ""},
        AnswerCase{"ClickOn", "1000", "3", "0", "1", 1000, 20, 3, 0, 1, "", ""}),
    fgtest::RowName());

TEST(DialogueInput, TheRestOfALongLineIsNotTheNextAnswer) {
    // 3000 and 196 more characters, then the restriction.
    run_with_input("3000" + std::string(196, 'x') + "\n7\n1\n1\n");
    EXPECT_EQ(population, 3000);
    // If the tail of x's were read as the next answer, it would count as 0 and the restriction
    // would become 1.
    EXPECT_EQ(restriction_ratio, 7);
    EXPECT_EQ(isolation_on, 1);
    EXPECT_EQ(click_on, 1);
}

TEST(DialogueInput, OnlyTheFirst81CharactersOfALineCount) {
    struct Case {
        std::string line;
        int16_t population;
    };
    // Leading blanks use up the 81 characters too. With 78 blanks only 567 remains, which is
    // within the limits and stays; with 81 blanks the line reads as 0 and is replaced by 2000.
    const Case cases[] = {
        {std::string(77, ' ') + "1234", 1234},       // exactly 81 characters
        {std::string(78, ' ') + "5678", 567},        // the 82nd is cut off
        {std::string(81, ' ') + "1234", 2000},       // nothing of the number is kept
    };
    for (const Case& c : cases) {
        run_with_input(c.line + "\n" + "5\n0\n0\n");
        EXPECT_EQ(population, c.population) << c.line.size();
        // Shows that the cut-off characters are dropped: a leftover 8 would be stored as 8, a
        // leftover 1234 as 25.
        EXPECT_EQ(restriction_ratio, 5) << c.line.size();
    }
}

TEST(DialogueInput, EndedInputReadsAsEmptyLines) {
    const std::string err = run_with_input("3000\n4");  // the last line has no line end
    EXPECT_EQ(population, 3000);
    EXPECT_EQ(restriction_ratio, 4);
    EXPECT_EQ(isolation_on, 0);
    EXPECT_EQ(click_on, 0);

    // All four questions still appear. The missing answers count as 0, which is replaced and
    // echoed for the first two and accepted silently for the last two.
    const std::string nothing = run_with_input("");
    EXPECT_EQ(population, 2000);
    EXPECT_EQ(restriction_ratio, 1);
    EXPECT_EQ(nothing, kTitle + "\r\n" + kAskPopulation + "2000\r\n" + kAskRestriction + "1\r\n" +
                           kAskIsolation + kAskClick + parameter_line());
}

TEST(Title, IsSeventyBytesWithTheEditionTagAt26) {
    compose_title();
    const std::string title(title_text);
    EXPECT_EQ(title, kTitle);
    ASSERT_EQ(title.size(), 70u);
    EXPECT_EQ(title.substr(0, 26), sjis("FEVERGRID 感染ｼﾐｭﾚｰｼｮﾝ V3 "));
    EXPECT_EQ(title.substr(26, 13), sjis(" 直進 TYPE2  "));
    EXPECT_EQ(title.substr(39), sjis("  （PC-9821ｸﾞﾗﾌｨｯｸﾃﾞﾓﾝｽﾄﾚｰｼｮﾝ）"));
}

TEST(ScreenTestMessage, OneTextPerCodeAndTheNo256TextForTheRest) {
    struct Case {
        uint16_t code;
        const char* utf8;
    };
    // The code is compared as a whole, not bit by bit: 3 gets the 256-colour text although 1 and 2
    // each have their own.
    const Case cases[] = {
        {8, "ハイレゾリューションモードでは実行できません.\r\n"},
        {16, "Ｈ９８ノーマルモードでは実行できません."},  // the only one without CR LF
        {1, "標準８色モードしか装備されていない機種では実行できません.\r\n"},
        {2, "Graphic Chargerが装備されていない機種では実行できません.\r\n"},
        {4, "PC-9821 640×480 256色グラフィック画面は使用できません.\r\n"},
        {3, "PC-9821 640×480 256色グラフィック画面は使用できません.\r\n"},
        {0x8000, "PC-9821 640×480 256色グラフィック画面は使用できません.\r\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fgtest::with_console("", [&] { print_screen_test_message(c.code); }), sjis(c.utf8))
            << c.code;
    }
}

}  // namespace

// The key-script parser: good scripts give the keys in the right places,
// every malformed token is refused with a message naming it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "host/keyscript.h"
#include "tests/row_name.h"

namespace {

using host::KeyScript;
using host::parse_key_script;

struct Good {
    const char* name;
    const char* text;
    std::vector<uint16_t> untimed;
    std::vector<std::pair<uint32_t, uint16_t>> timed;
};

class KeyScriptGood : public ::testing::TestWithParam<Good> {};

TEST_P(KeyScriptGood, Parses) {
    KeyScript s;
    ASSERT_EQ(parse_key_script(GetParam().text, s), "");
    EXPECT_EQ(s.untimed, GetParam().untimed);
    // Flattened to pairs so that whole lists can be compared, order included.
    std::vector<std::pair<uint32_t, uint16_t>> timed;
    for (const host::TimedKey& k : s.timed) timed.emplace_back(k.sense, k.key_data);
    EXPECT_EQ(timed, GetParam().timed);
}

INSTANTIATE_TEST_SUITE_P(
    Table, KeyScriptGood,
    ::testing::Values(
        Good{"Empty", "", {}, {}},
        Good{"WhitespaceOnly", "  \n\t\r\n", {}, {}},
        Good{"CommentOnly", "# only a comment", {}, {}},
        // Every name of the table.
        Good{"EveryName", "ESC BS RETURN SPACE R I INS DEL UP LEFT RIGHT DOWN HOME NUMSLASH NUMSTAR GT",
             {0x001B, 0x0E08, 0x1C0D, 0x3420, 0x1372, 0x1769, 0x3800, 0x3900, 0x3A00, 0x3B00, 0x3C00,
              0x3D00, 0x3E00, 0x412F, 0x452A, 0x313E},
             {}},
        Good{"HexKeyData", "0x1C0D 0x41 0xffff 0X0", {0x1C0D, 0x0041, 0xFFFF, 0x0000}, {}},
        // Timed keys are ordered by sense, script order kept within one sense.
        Good{"TimedOrderedBySense", "@5:ESC @2:UP @5:0x4141 @2:DOWN", {},
             {{2, 0x3A00}, {2, 0x3D00}, {5, 0x001B}, {5, 0x4141}}},
        Good{"LargestSense", "@4294967295:R", {}, {{4294967295u, 0x1372}}},
        // A comment ends a token and runs to the end of its line only.
        Good{"CommentEndsTokenAndLine", "RETURN#comment ESC\nSPACE # x\r\n@1:HOME", {0x1C0D, 0x3420},
             {{1, 0x3E00}}},
        Good{"UntimedAroundTimed", "RETURN @3:ESC RETURN", {0x1C0D, 0x1C0D}, {{3, 0x001B}}}),
    fgtest::RowName());

struct Bad {
    const char* name;
    const char* text;
    const char* token;    // as the message shows it
    const char* reason;   // a piece of the message
};

class KeyScriptBad : public ::testing::TestWithParam<Bad> {};

TEST_P(KeyScriptBad, RefusedNamingTheToken) {
    KeyScript s;
    std::string error = parse_key_script(GetParam().text, s);
    // The quotes are part of the search, so the whole token must be shown and not just a part of
    // it.
    EXPECT_NE(error.find(std::string("'") + GetParam().token + "'"), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Table, KeyScriptBad,
    ::testing::Values(
        Bad{"UnknownName", "ESC FOO", "FOO", "unknown key name"},
        Bad{"LowerCase", "esc", "esc", "unknown key name"},
        Bad{"LineCounted", "RETURN\n\nRETRUN", "RETRUN", "line 3"},
        Bad{"FiveHexDigits", "0x12345", "0x12345", "four hex digits"},
        Bad{"HexWithoutDigits", "0x", "0x", "hex digits"},
        Bad{"NotHex", "0xG1", "0xG1", "hex digits"},
        Bad{"SenseZero", "@0:ESC", "@0:ESC", "@0"},
        Bad{"MissingColon", "@5ESC", "@5ESC", "missing ':'"},
        Bad{"SenseEmpty", "@:ESC", "@:ESC", "decimal"},
        Bad{"SenseNegative", "@-1:ESC", "@-1:ESC", "decimal"},
        Bad{"SenseWithPlus", "@+1:ESC", "@+1:ESC", "decimal"},
        Bad{"SenseTooLarge", "@4294967296:ESC", "@4294967296:ESC", "is too large (at most 4294967295)"},
        Bad{"NoKeyAfterSense", "@3:", "@3:", "no key"},
        Bad{"TwoSenses", "@3:@4:ESC", "@3:@4:ESC", "unknown key name"},
        // Bytes that cannot be shown are escaped in the message.
        Bad{"ControlByteEscaped", "E\x01SC", "E\\x01SC", "unknown key name"},
        Bad{"HighBytesEscaped", "\xff\xfe", "\\xff\\xfe", "unknown key name"}),
    fgtest::RowName());

TEST(KeyScript, NulBytesAreNoWhitespace) {
    KeyScript s;
    // The length 7 is needed, as the string would otherwise end at the NUL. Were NUL a separator,
    // this would be two good ESC tokens and no error.
    std::string text("ESC\0ESC", 7);
    EXPECT_NE(parse_key_script(text, s).find("'ESC\\x00ESC'"), std::string::npos);
}

TEST(KeyScript, LongTokenIsCutInTheMessage) {
    KeyScript s;
    std::string error = parse_key_script(std::string(5000, 'Z'), s);
    EXPECT_NE(error.find("..."), std::string::npos);
    // The bound shows that the message does not grow with the 5000-character token.
    EXPECT_LT(error.size(), 200u);
}

TEST(KeyFeeder, HandsOutTimedKeysAtTheirSenseAndUntimedInOrder) {
    KeyScript s;
    ASSERT_EQ(parse_key_script("@2:UP @2:DOWN @4:ESC SPACE RETURN", s), "");
    host::KeyFeeder feeder(s);
    std::vector<std::pair<uint32_t, uint16_t>> pushed;
    // Senses 1, 3 and 5 have no key and push nothing; sense 2 pushes both of its keys in script
    // order.
    for (uint32_t n = 1; n <= 5; ++n) feeder.before_sense(n, [&](uint16_t k) { pushed.emplace_back(n, k); });
    EXPECT_EQ(pushed, (std::vector<std::pair<uint32_t, uint16_t>>{{2, 0x3A00}, {2, 0x3D00}, {4, 0x001B}}));
    uint16_t k = 0;
    ASSERT_TRUE(feeder.next_untimed(k));
    EXPECT_EQ(k, 0x3420);
    ASSERT_TRUE(feeder.next_untimed(k));
    EXPECT_EQ(k, 0x1C0D);
    // The timed keys never turn up among the untimed ones, so two reads empty the list.
    EXPECT_FALSE(feeder.next_untimed(k));
}

}  // namespace

namespace {

TEST(KeyScript, ArbitraryBytesParseOrNameABadToken) {
    std::srand(777);
    static constexpr const char* kPieces[] = {"@", ":", "0x", "ESC", "#", "\n", " ", "1", "F", "\xff", "\0"};
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        int n = std::rand() % 12;
        for (int i = 0; i < n; ++i) {
            const char* p = kPieces[std::rand() % 11];
            text += (*p == '\0') ? std::string(1, '\0') : std::string(p);
        }
        KeyScript s;
        const std::string error = parse_key_script(text, s);
        if (error.empty()) continue;
        // The message quotes a token of the text itself, its bytes shown as
        // they are or as \xHH.
        const std::size_t open = error.find('\'');
        const std::size_t close = error.find('\'', open + 1);
        ASSERT_NE(close, std::string::npos) << error;
        std::string token;
        for (std::size_t i = open + 1; i < close; ++i) {
            if (error.compare(i, 2, "\\x") == 0) {
                token += static_cast<char>(std::stoi(error.substr(i + 2, 2), nullptr, 16));
                i += 3;
            } else {
                token += error[i];
            }
        }
        EXPECT_FALSE(token.empty()) << error;
        EXPECT_NE(text.find(token), std::string::npos) << error;
        EXPECT_EQ(token.find_first_of(" \t\r\n#"), std::string::npos) << error;
    }
}

}  // namespace

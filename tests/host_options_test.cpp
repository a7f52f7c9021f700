// The machine's command line: what each option sets, where the program's
// arguments begin, and every bad value refused with a message naming it.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "host/options.h"
#include "tests/row_name.h"

namespace {

// Calls the option parser directly, without starting a program, and checks the Options it fills
// and the message it returns, which is empty on success. Accepted command lines are checked field
// by field, along with the index where the program's own arguments begin. Refused ones come from a
// table, and their message must name the bad value or option. This wrapper lets the tests pass a
// braced list of arguments.
std::string parse(std::vector<std::string_view> args, host::Options& o) { return host::parse_options(args, o); }

TEST(Options, EachOptionSetsItsField) {
    host::Options o;
    ASSERT_EQ(parse({"--headless", "--keys", "k.txt", "--clock", "23:59:58", "--poke", "0:458=80", "--poke",
                     "FFFF:ffff=0a", "--max-polls", "0", "--dump", "d", "--screenshot", "s.png", "--trace", "t",
                     "--state", "st", "--speed", "30", "prog-arg"},
                    o),
              "");
    EXPECT_TRUE(o.headless);
    EXPECT_FALSE(o.help);
    EXPECT_EQ(o.keys_file, "k.txt");
    ASSERT_TRUE(o.clock);
    EXPECT_EQ(o.clock->hour, 23);
    EXPECT_EQ(o.clock->minute, 59);
    EXPECT_EQ(o.clock->second, 58);
    // Pokes are kept in the order given, which matters because a later one to the same address
    // wins. Addresses are hex in either case and may be shorter than four digits.
    ASSERT_EQ(o.pokes.size(), 2u);
    EXPECT_EQ(o.pokes[0].segment, 0x0000);
    EXPECT_EQ(o.pokes[0].offset, 0x0458);
    EXPECT_EQ(o.pokes[0].value, 0x80);
    EXPECT_EQ(o.pokes[1].segment, 0xFFFF);
    EXPECT_EQ(o.pokes[1].offset, 0xFFFF);
    EXPECT_EQ(o.pokes[1].value, 0x0A);
    // An optional equals 0 only when it holds a value, so an explicit 0 is told apart from an
    // option not given.
    EXPECT_EQ(o.max_polls, 0u);
    EXPECT_EQ(o.dump_dir, "d");
    EXPECT_EQ(o.screenshot_file, "s.png");
    EXPECT_EQ(o.trace_file, "t");
    EXPECT_EQ(o.state_file, "st");
    EXPECT_EQ(o.speed, 30u);
    // --headless takes one place and the ten options with values take two each, so "prog-arg" has
    // index 21.
    EXPECT_EQ(o.first_program_arg, 21u);
}

TEST(Options, TheFirstArgumentThatIsNoOptionEndsTheOptions) {
    host::Options o;
    // "--bogus" would be refused as an option, but after "x" it belongs to the program and is not
    // examined.
    ASSERT_EQ(parse({"--clock", "00:00:00", "x", "--headless", "--bogus"}, o), "");
    EXPECT_EQ(o.first_program_arg, 2u);
    EXPECT_FALSE(o.headless);
    // The same object is used again, and the clock set by the first call must be gone: each parse
    // starts from the defaults.
    ASSERT_EQ(parse({}, o), "");
    EXPECT_EQ(o.first_program_arg, 0u);
    EXPECT_FALSE(o.max_polls);
    EXPECT_FALSE(o.clock);
    ASSERT_EQ(parse({"-x"}, o), "");  // one dash: the program's
    EXPECT_EQ(o.first_program_arg, 0u);
}

TEST(Options, Help) {
    host::Options o;
    ASSERT_EQ(parse({"--help"}, o), "");
    EXPECT_TRUE(o.help);
    ASSERT_EQ(parse({"--clock", "00:00:00", "-h"}, o), "");
    EXPECT_TRUE(o.help);
    ASSERT_EQ(parse({"x", "-h"}, o), "");  // among the program's arguments: theirs
    EXPECT_FALSE(o.help);
    std::string text = host::usage("prog");
    for (const char* name : {"--headless", "--keys", "--clock", "--poke", "--max-polls", "--dump", "--screenshot",
                             "--trace", "--state", "--speed", "--help", "NUMSLASH"}) {
        EXPECT_NE(text.find(name), std::string::npos) << name;
    }
}

struct Bad {
    const char* name;
    std::vector<std::string_view> args;
    const char* named;   // what the message must name
};

class OptionsBad : public ::testing::TestWithParam<Bad> {};

TEST_P(OptionsBad, RefusedNamingIt) {
    host::Options o;
    std::string error = parse(GetParam().args, o);
    EXPECT_NE(error.find(GetParam().named), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Table, OptionsBad,
    ::testing::Values(
        Bad{"UnknownOption", {"--bogus"}, "'--bogus'"},
        Bad{"BareDoubleDash", {"--"}, "'--'"},
        Bad{"KeysWithoutValue", {"--headless", "--keys"}, "--keys"},
        Bad{"KeysEmpty", {"--keys", ""}, "--keys"},
        Bad{"ClockHour24", {"--clock", "24:00:00"}, "'24:00:00'"},
        Bad{"ClockMinute60", {"--clock", "12:60:00"}, "'12:60:00'"},
        Bad{"ClockSecond60", {"--clock", "12:00:60"}, "'12:00:60'"},
        Bad{"ClockOneDigitHour", {"--clock", "1:02:03"}, "'1:02:03'"},
        Bad{"ClockDashes", {"--clock", "12-00-00"}, "'12-00-00'"},
        Bad{"ClockLetters", {"--clock", "ab:cd:ef"}, "'ab:cd:ef'"},
        Bad{"PokeSegmentTooLarge", {"--poke", "10000:0=00"}, "'10000:0=00'"},
        Bad{"PokeOffsetTooLarge", {"--poke", "0:10000=00"}, "'0:10000=00'"},
        Bad{"PokeByteTooLarge", {"--poke", "0:0=100"}, "'0:0=100'"},
        Bad{"PokeWithoutByte", {"--poke", "0:0"}, "'0:0'"},
        Bad{"PokeOutOfOrder", {"--poke", "0=0:0"}, "'0=0:0'"},
        Bad{"PokeNotHex", {"--poke", "g:0=0"}, "'g:0=0'"},
        Bad{"PokeNoSegment", {"--poke", ":0=0"}, "':0=0'"},
        Bad{"PokeEmptyByte", {"--poke", "0:0="}, "'0:0='"},
        Bad{"MaxPollsNegative", {"--max-polls", "-1"}, "'-1'"},
        Bad{"MaxPollsWord", {"--max-polls", "ten"}, "'ten'"},
        Bad{"MaxPollsTooLarge", {"--max-polls", "4294967296"}, "'4294967296' for --max-polls (expected N at most 4294967295)"},
        Bad{"MaxPollsWithPlus", {"--max-polls", "+5"}, "'+5' for --max-polls (expected N)"},
        Bad{"PokeHexPrefix", {"--poke", "0x0:0=00"}, "'0x0:0=00'"},
        Bad{"MaxPollsEmpty", {"--max-polls", ""}, "--max-polls"},
        Bad{"SpeedFraction", {"--speed", "1.5"}, "'1.5'"},
        Bad{"SpeedWithoutValue", {"--speed"}, "--speed"}),
    fgtest::RowName());

// The other side of the limits in the table: 4294967295 still fits 32 bits, and zero is a valid
// speed.
TEST(Options, LargestValuesAccepted) {
    host::Options o;
    ASSERT_EQ(parse({"--max-polls", "4294967295", "--speed", "0", "--clock", "00:00:00"}, o), "");
    EXPECT_EQ(o.max_polls, 4294967295u);
    EXPECT_EQ(o.speed, 0u);
}

}  // namespace

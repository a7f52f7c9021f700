// The console device: the program's Shift-JIS output drawn on the text
// screen as MS-DOS's console draws it, and copied to the host as UTF-8.
// Plain literals here are Shift-JIS (the file is compiled with CP932), u8
// literals UTF-8.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "host/console_streams.h"
#include "tests/row_name.h"
#include "tests/test_machine.h"

namespace {

std::string utf8(std::u8string_view s) { return std::string(s.begin(), s.end()); }

class ConsoleTest : public fgtest::MachineTest {
protected:
    uint16_t code(unsigned column, unsigned row) { return m.read16(0xA0000 + (row * 80 + column) * 2); }
    uint16_t attr(unsigned column, unsigned row) { return m.read16(0xA2000 + (row * 80 + column) * 2); }
    std::string row_text(unsigned row, unsigned columns = 80) {
        std::string s;
        for (unsigned c = 0; c < columns; ++c) s += static_cast<char>(code(c, row));
        return s;
    }
    void set_scroll_end(uint8_t row) { m.write8(0x00712, row); }

    std::string copied;
    host::Console console{m, [this](std::string_view s) { copied += s; }};
};

TEST_F(ConsoleTest, ShiftJisCharactersTakeTwoCellsAtTheCursor) {
    console.write("A平ｱ隔離");
    std::vector<uint16_t> cells;
    for (unsigned c = 0; c < 7; ++c) cells.push_back(code(c, 0));
    EXPECT_EQ(cells, (std::vector<uint16_t>{0x0041, 0x3F2A, 0xBF2A, 0x00B1, 0x5613, 0xD613, 0x252E}));
    EXPECT_EQ(code(7, 0), 0xA52E);
    for (unsigned c = 0; c < 8; ++c) EXPECT_EQ(attr(c, 0), 0x00E1) << c;
    EXPECT_EQ(console.column(), 8);
    EXPECT_EQ(console.row(), 0);
}

TEST_F(ConsoleTest, CarriageReturnAndLineFeed) {
    console.write("abc\r\nde\rX\n");
    EXPECT_EQ(row_text(0, 3), "abc");
    EXPECT_EQ(row_text(1, 3), "Xe ");
    // LF alone goes down a row and keeps the column.
    EXPECT_EQ(console.row(), 2);
    EXPECT_EQ(console.column(), 1);
}

TEST_F(ConsoleTest, WrapsAtColumn80AndKeepsADoubleByteCharacterWhole) {
    console.write(std::string(81, 'x'));
    EXPECT_EQ(code(79, 0), 'x');
    EXPECT_EQ(code(0, 1), 'x');
    EXPECT_EQ(console.row(), 1);
    EXPECT_EQ(console.column(), 1);

    console.write("\r\n" + std::string(79, 'y') + "平");
    EXPECT_EQ(code(79, 2), 0x0020);  // left as it was
    EXPECT_EQ(code(0, 3), 0x3F2A);
    EXPECT_EQ(code(1, 3), 0xBF2A);
}

TEST_F(ConsoleTest, LineFeedAtTheScrollEndScrollsTheScrollArea) {
    for (int i = 0; i < 26; ++i) console.write(std::string("L").append(std::to_string(i)).append("\r\n"));
    // Lines 0 and 1 have scrolled off; line 25 stands on row 23, row 24 is blank.
    EXPECT_EQ(row_text(0, 3), "L2 ");
    EXPECT_EQ(row_text(23, 3), "L25");
    EXPECT_EQ(row_text(24, 3), "   ");
    EXPECT_EQ(attr(0, 24), 0x00E1);
    EXPECT_EQ(console.row(), 24);
}

TEST_F(ConsoleTest, ScrollingStaysWithinTheScrollEndOfTheWorkArea) {
    set_scroll_end(3);
    m.write16(0xA0000 + (5 * 80) * 2, 'M');  // below the scroll area
    console.write("a\r\nb\r\nc\r\nd\r\ne");
    EXPECT_EQ(code(0, 0), 'b');
    EXPECT_EQ(code(0, 3), 'e');
    EXPECT_EQ(code(0, 4), 0x0020);
    EXPECT_EQ(code(0, 5), 'M');
}

TEST_F(ConsoleTest, EscBracket2JClearsTheScrollAreaAndHomes) {
    set_scroll_end(10);
    for (unsigned r = 0; r < 25; ++r) m.write16(0xA0000 + r * 160 + 20, 0x0041);
    m.write16(0xA2000 + 20, 0x0041);  // a hidden attribute to be reset
    console.write("xyz\r\n\r\nabc");
    console.write("\x1b[");  // a sequence split between two writes
    console.write("2JQ");
    EXPECT_EQ(code(0, 0), 'Q');
    EXPECT_EQ(code(10, 0), 0x0020);
    EXPECT_EQ(attr(10, 0), 0x00E1);
    EXPECT_EQ(code(10, 10), 0x0020);
    EXPECT_EQ(code(10, 11), 0x0041);  // below the scroll area: untouched
    EXPECT_EQ(console.row(), 0);
    EXPECT_EQ(console.column(), 1);
    // A log (no terminal) is spared the sequence.
    EXPECT_EQ(copied, "xyz\n\nabcQ");
}

TEST_F(ConsoleTest, OtherEscapeSequencesDrawNothing) {
    console.write("\x1b[1;33mA\x1b[5;10HB\x1bZC");
    EXPECT_EQ(code(0, 0), 'A');
    EXPECT_EQ(code(9, 4), 'B');   // ESC [ row ; column H, counted from 1
    EXPECT_EQ(code(10, 4), 'Z');  // ESC that starts no sequence is dropped
    EXPECT_EQ(code(11, 4), 'C');
}

TEST_F(ConsoleTest, CursorMovesAreKeptOnTheScreen) {
    console.set_cursor(10, 3);
    console.write("k");
    EXPECT_EQ(code(10, 3), 'k');
    console.set_cursor(200, 200);
    EXPECT_EQ(console.column(), 79);
    EXPECT_EQ(console.row(), 24);
    set_scroll_end(255);  // past the text memory: held at its last whole row
    console.set_cursor(0, 255);
    EXPECT_EQ(console.row(), 50);
}

TEST_F(ConsoleTest, TextGoesToTheSegmentInTheWorkArea) {
    m.write16(0x00632, 0xA100);
    console.write("W");
    EXPECT_EQ(m.read16(0xA1000), 'W');
    EXPECT_EQ(m.read16(0xA3000), 0x00E1);
    EXPECT_EQ(code(0, 0), 0x0020);
}

struct Copy {
    const char* name;
    bool terminal;                    // the copy goes to a terminal
    std::vector<std::string> writes;  // Shift-JIS, one write each
    std::u8string host;               // what the host's stderr gets
};

void PrintTo(const Copy& c, std::ostream* os) { *os << c.name; }

class ConsoleCopy : public ConsoleTest, public ::testing::WithParamInterface<Copy> {};

TEST_P(ConsoleCopy, ToHostStandardErrorAsUtf8) {
    std::string out;
    {
        host::Console to_host(m, [&](std::string_view s) { out += s; }, GetParam().terminal);
        for (const std::string& w : GetParam().writes) to_host.write(w);
    }
    EXPECT_EQ(out, utf8(GetParam().host));
}

INSTANTIATE_TEST_SUITE_P(
    Table, ConsoleCopy,
    ::testing::Values(Copy{"AsciiLineEndsWithLf", false, {"Population=[2000]\r\n"}, u8"Population=[2000]\n"},
                      Copy{"KanjiAndFullWidth", false, {"人口＝2000人, 160×160"}, u8"人口＝2000人, 160×160"},
                      Copy{"HalfWidthKatakana", false, {"ｼﾐｭﾚｰｼｮﾝ"}, u8"ｼﾐｭﾚｰｼｮﾝ"},
                      // CP932, not SHIFT_JIS: 5Ch and 7Eh are ASCII.
                      Copy{"BackslashAndTildeStayAscii", false, {"\\~"}, u8"\\~"},
                      // A character split between two writes.
                      Copy{"CharacterSplitOverTwoWrites", false, {"\x8a", "\xbf!"}, u8"漢!"},
                      Copy{"CharacterSplitAroundAnEmptyWrite", false, {"A\x8a", "", "\xbf"}, u8"A漢"},
                      // A lead byte with no trail byte after it.
                      Copy{"LeadByteWithoutTrail", false, {"\x8a\r\n"}, u8"\uFFFD\n"},
                      Copy{"CrLfSplitOverTwoWrites", false, {"a\r", "\nb\r", "\r\n"}, u8"a\nb\r\n"},
                      Copy{"CrWithoutLfKept", false, {"a\rb\r"}, u8"a\rb\r"},
                      Copy{"EscapeSequencesLeftOutOfALog", false, {"\x1b[2JA\x1b[5;10HB\x1bZ\x1b[", "K"}, u8"ABZ"},
                      Copy{"EscapeSequencesKeptForATerminal", true, {"\x1b[2JA\x1b[5;10HB\r\n"},
                           u8"\x1b[2JA\x1b[5;10HB\n"}),
    fgtest::RowName());

TEST_F(ConsoleTest, EchoIsDrawnAndCopiedOnlyWhenAsked) {
    console.write("==>");
    console.echo("2000\r\n");
    console.write("-->");
    console.echo("1\r\n", true);
    EXPECT_EQ(row_text(0, 7), "==>2000");
    EXPECT_EQ(row_text(1, 4), "-->1");
    EXPECT_EQ(console.row(), 2);
    EXPECT_EQ(copied, "==>-->1\n");
}

// A long echo is walked through without drawing what its own scrolls take
// away: the screen and cursor it leaves are those of drawing every byte (as
// a write does).
struct LongEcho {
    const char* name;
    uint8_t scroll_end;
    uint16_t text_segment;
};

void PrintTo(const LongEcho& c, std::ostream* os) { *os << c.name; }

class ConsoleLongEcho : public ConsoleTest, public ::testing::WithParamInterface<LongEcho> {
protected:
    // Lines, wraps, tabs, double-byte characters cut by the row's end,
    // backspaces, clears, cursor moves, and a line end cut into two echoes.
    static std::vector<std::string> parts() {
        std::string text;
        uint32_t seed = 7;
        auto next = [&seed](uint32_t n) {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 16) % n;
        };
        static const char* const kPieces[] = {"x",  "yz",         "\r\n",   "\t", "\x95\xbd", "\xb1",
                                              "\b", "\x1b[12;30H", "\x1b[K", "\n", "\x8a",     "\r"};
        while (text.size() < 300000) {
            const uint32_t pick = next(40);
            if (pick < 12) text += kPieces[pick];
            else text += std::string(next(200), static_cast<char>('a' + pick % 26));
            if (text.size() > 100000 && text.size() < 100200) text += "\x1b[2J";
        }
        return {text, "\x8a", "\xbf!"};
    }
    void start() {
        m.power_on();
        m.write16(0x00632, GetParam().text_segment);
        set_scroll_end(GetParam().scroll_end);
    }
    std::vector<uint8_t> text_memory() const {
        const uint32_t base = machine::linear(GetParam().text_segment, 0);
        return {m.memory.ram.begin() + base, m.memory.ram.begin() + base + 0x4000};
    }
};

TEST_P(ConsoleLongEcho, LeavesTheScreenOfDrawingEveryByte) {
    start();
    host::Console drawn(m, nullptr);
    for (const std::string& part : parts()) drawn.write(part);
    const std::vector<uint8_t> expected = text_memory();

    start();
    host::Console echoed(m, nullptr);
    for (const std::string& part : parts()) echoed.echo(part);
    EXPECT_EQ(text_memory(), expected);
    EXPECT_EQ(echoed.column(), drawn.column());
    EXPECT_EQ(echoed.row(), drawn.row());
}

INSTANTIATE_TEST_SUITE_P(Table, ConsoleLongEcho,
                         ::testing::Values(LongEcho{"WholeScreen", 24, 0xA000},
                                           LongEcho{"OneRowScrollArea", 0, 0xA000},
                                           LongEcho{"FourRowScrollArea", 3, 0xA000},
                                           LongEcho{"ScrollEndPastTheTextMemory", 255, 0xA000},
                                           LongEcho{"TextMemoryMovedInTheWorkArea", 24, 0x9000}),
                         fgtest::RowName());

TEST_F(ConsoleTest, StreamsCarryStdioToTheConsoleAndInputFromTheSource) {
    FILE* real_err = stderr;
    FILE* real_in = stdin;
    // The source's pieces: a line may come in several.
    std::vector<std::string> pieces{"first\n", std::string(5000, 'z'), std::string(4000, 'z') + "\n", "last\n"};
    std::size_t next = 0;
    {
        host::ConsoleStreams streams(
            console, [this](const uint8_t* d, std::size_t n) { console.write(d, n); },
            [&](std::string& piece) {
                if (next == pieces.size()) return false;
                piece = pieces[next++];
                return true;
            });
        ASSERT_TRUE(streams.ok());
        EXPECT_EQ(host::active_console(), &console);
        std::fprintf(stderr, "%d平", 42);
        std::fputs("\r\n", stderr);
        char buf[82];
        ASSERT_NE(std::fgets(buf, sizeof buf, stdin), nullptr);
        EXPECT_STREQ(buf, "first\n");
        // A line longer than the reader's buffer arrives in pieces.
        std::string long_line;
        while (std::fgets(buf, sizeof buf, stdin) != nullptr) {
            long_line += buf;
            if (long_line.back() == '\n') break;
        }
        EXPECT_EQ(long_line, std::string(9000, 'z') + "\n");
        ASSERT_NE(std::fgets(buf, sizeof buf, stdin), nullptr);
        EXPECT_STREQ(buf, "last\n");
        EXPECT_EQ(std::fgets(buf, sizeof buf, stdin), nullptr);
    }
    EXPECT_EQ(stderr, real_err);
    EXPECT_EQ(stdin, real_in);
    EXPECT_EQ(host::active_console(), nullptr);
    EXPECT_EQ(copied, utf8(u8"42平\n"));
    EXPECT_EQ(code(0, 0), '4');
    EXPECT_EQ(code(2, 0), 0x3F2A);
}

TEST_F(ConsoleTest, FrontEndWritesToStderrBypassTheScreen) {
    host::ConsoleStreams streams(
        console, [this](const uint8_t* d, std::size_t n) { console.write(d, n); },
        [](std::string&) { return false; });
    streams.begin_bypass();
    std::fputs("(a front end's message on the real stderr)\n", stderr);
    streams.end_bypass();
    std::thread([] { std::fputs("(a library thread's message on the real stderr)\n", stderr); }).join();
    EXPECT_EQ(copied, "");
    EXPECT_EQ(code(0, 0), 0x0020);
}

TEST_F(ConsoleTest, AWriterThatThrowsIsHeldUntilTheRunnerAsks) {
    host::ConsoleStreams streams(
        console, [](const uint8_t*, std::size_t) { throw 7; }, [](std::string&) { return false; });
    std::fputs("x", stderr);  // must not unwind through the C library
    EXPECT_THROW(streams.rethrow_pending(), int);
    EXPECT_NO_THROW(streams.rethrow_pending());
}

}  // namespace

namespace {

// Any bytes at all: the console stays on its screen and in its memory.
TEST_F(ConsoleTest, ArbitraryBytesStayInBounds) {
    std::srand(12345);
    for (int round = 0; round < 200; ++round) {
        std::string bytes;
        std::size_t n = static_cast<std::size_t>(std::rand() % 300);
        for (std::size_t i = 0; i < n; ++i) {
            // Weighted towards the bytes with a meaning: CR, LF, ESC, '[', lead bytes.
            static constexpr char kSpecial[] = {'\r', '\n', '\x1b', '[', '2', 'J', '\x81', '\xe0', '\t', '\b'};
            bytes += (std::rand() % 3 == 0) ? kSpecial[std::rand() % 10] : static_cast<char>(std::rand() % 256);
        }
        if (round % 50 == 0) set_scroll_end(static_cast<uint8_t>(std::rand() % 256));
        console.write(bytes);
        ASSERT_LE(console.column(), 79);
        ASSERT_LE(console.row(), 50);
    }
}

}  // namespace

// The key controls: every row of the key table with its action, message and
// direction rule, the limits the actions keep, and the settings display.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "machine/memory.h"
#include "pc98/pc98.h"
#include "sim/sim.h"
#include "tests/row_name.h"
#include "tests/sim_fixture.h"

namespace {

using fgtest::Cells;
using fgtest::expect_text;

using namespace fgtest::keys;

constexpr int16_t kPopulationRow = 16;
constexpr int16_t kAreaRow = 17;

// Everything a key can change, to compare a key's effect with the actions
// that the table names.
struct Snapshot {
    std::vector<uint8_t> state;
    std::vector<int16_t> dx, dy, x, y;
    int16_t population, restriction_ratio, isolation_on, field_width, field_height;
    int draws;

    static Snapshot take(unsigned seed) {
        Snapshot s;
        s.state.assign(agent_state, agent_state + MAX_AGENTS);
        s.dx.assign(agent_dx, agent_dx + MAX_AGENTS);
        s.dy.assign(agent_dy, agent_dy + MAX_AGENTS);
        s.x.assign(agent_x, agent_x + MAX_AGENTS);
        s.y.assign(agent_y, agent_y + MAX_AGENTS);
        s.population = ::population;
        s.restriction_ratio = ::restriction_ratio;
        s.isolation_on = ::isolation_on;
        s.field_width = ::field_width;
        s.field_height = ::field_height;
        s.draws = fgtest::draws_since(seed);
        return s;
    }
};

void expect_same(const Snapshot& got, const Snapshot& want) {
    EXPECT_EQ(got.state, want.state);
    EXPECT_EQ(got.dx, want.dx);
    EXPECT_EQ(got.dy, want.dy);
    EXPECT_EQ(got.x, want.x);
    EXPECT_EQ(got.y, want.y);
    EXPECT_EQ(got.population, want.population);
    EXPECT_EQ(got.restriction_ratio, want.restriction_ratio);
    EXPECT_EQ(got.isolation_on, want.isolation_on);
    EXPECT_EQ(got.field_width, want.field_width);
    EXPECT_EQ(got.field_height, want.field_height);
    EXPECT_EQ(got.draws, want.draws);
}

// A run in the middle: every class of agent, mixed steps and cells, a
// restriction and isolation on.
void set_busy_run() {
    fgtest::reset_simulation(400);
    for (int32_t i = 0; i < MAX_AGENTS; ++i) {
        agent_state[i] = i % 5 == 0 ? STATE_RECOVERED
                         : i % 3 == 0 ? static_cast<uint8_t>(2 + i % 126)
                                      : STATE_UNINFECTED;
        agent_dx[i] = static_cast<int16_t>(i % 3 - 1);
        agent_dy[i] = static_cast<int16_t>((i / 3) % 3 - 1);
        agent_x[i] = static_cast<int16_t>(i % 160);
        agent_y[i] = static_cast<int16_t>((i * 7) % 160);
    }
    restriction_ratio = 3;
    isolation_on = 1;
}

constexpr unsigned kSeed = 4242;

// One key, one call of handle_controls, from a known point of the random
// sequence; the result.
uint8_t press(uint16_t key_data) {
    if (key_data != KEY_NONE) machine::the_machine().keyboard.push(key_data);
    std::srand(kSeed);
    return handle_controls();
}

void restore(const Snapshot& s) {
    std::copy(s.state.begin(), s.state.end(), agent_state);
    std::copy(s.dx.begin(), s.dx.end(), agent_dx);
    std::copy(s.dy.begin(), s.dy.end(), agent_dy);
    std::copy(s.x.begin(), s.x.end(), agent_x);
    std::copy(s.y.begin(), s.y.end(), agent_y);
    population = s.population;
    restriction_ratio = s.restriction_ratio;
    isolation_on = s.isolation_on;
    field_width = s.field_width;
    field_height = s.field_height;
}

// The key does what the named actions do, draws included, and takes the key
// out of the buffer.
void expect_key_acts_as(uint16_t key_data, void (*actions)()) {
    std::srand(kSeed);
    const Snapshot before = Snapshot::take(kSeed);
    std::srand(kSeed);
    actions();
    const Snapshot want = Snapshot::take(kSeed);
    restore(before);
    EXPECT_EQ(press(key_data), 0);
    expect_same(Snapshot::take(kSeed), want);
    EXPECT_TRUE(machine::the_machine().keyboard.empty());
}

class ControlsTest : public fgtest::SimTest {};

// ---- The key table ---------------------------------------------------------------

struct KeyCase {
    const char* name;
    uint16_t key_data;
    void (*actions)();  // what the table says follows, in order
    int16_t message_row;  // 0: none
    Cells (*message)();
    uint16_t message_attribute;
};
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

void nothing() {}

const KeyCase kKeyCases[] = {
    {"BS", kBs,
     [] {
         swap_uninfected_recovered();
         refresh_directions();
     },
     0, nullptr, 0},
    {"R", kR, scatter_even_agents, 0, nullptr, 0},
    {"I", kI, infect_first_eighth, 0, nullptr, 0},
    {"INS", kIns, grow_population, kPopulationRow, fgtest::text_population_up, ATTR_GREEN},
    {"DEL", kDel, shrink_population, kPopulationRow, fgtest::text_population_down, ATTR_RED},
    {"Up", kUp,
     [] {
         ++restriction_ratio;
         assign_directions_uninfected();
     },
     0, nullptr, 0},
    {"UpWithCharacterByte", 0x3A41,
     [] {
         ++restriction_ratio;
         assign_directions_uninfected();
     },
     0, nullptr, 0},
    {"Left", kLeft,
     [] {
         isolation_on = 1;
         assign_directions();
     },
     0, nullptr, 0},
    {"Right", kRight,
     [] {
         isolation_on = 0;
         assign_directions();
     },
     0, nullptr, 0},
    {"Down", kDown,
     [] {
         --restriction_ratio;
         assign_directions_uninfected();
     },
     0, nullptr, 0},
    {"Home", kHome, [] { clear_vram_256(); }, 0, nullptr, 0},
    {"NumpadSlash", kNumSlash,
     [] {
         shrink_field();
         refresh_directions();
     },
     kAreaRow, fgtest::text_area_reduced, ATTR_WHITE},
    {"NumpadStar", kNumStar,
     [] {
         grow_field();
         refresh_directions();
     },
     kAreaRow, fgtest::text_area_enlarged, ATTR_RED},
    {"NoKey", KEY_NONE, nothing, 0, nullptr, 0},
    {"Space", 0x3420, nothing, 0, nullptr, 0},
    {"Return", 0x1C0D, nothing, 0, nullptr, 0},
};

class KeyTableTest : public fgtest::SimParamTest<KeyCase> {};

TEST_P(KeyTableTest, ActionRuleAndMessage) {
    const KeyCase& c = GetParam();
    set_busy_run();
    const std::vector<uint16_t> rows_before = fgtest::text_codes(0, kPopulationRow, 160);
    expect_key_acts_as(c.key_data, c.actions);
    if (c.message_row != 0) {
        expect_text(0, c.message_row, c.message(), c.message_attribute);
    } else {
        EXPECT_EQ(fgtest::text_codes(0, kPopulationRow, 160), rows_before)
            << "no message on rows 16 and 17";
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyTableTest, ::testing::ValuesIn(kKeyCases), fgtest::RowName());

TEST_F(ControlsTest, EscEndsWithoutActionOrDisplay) {
    set_busy_run();
    std::srand(kSeed);
    const Snapshot before = Snapshot::take(kSeed);
    const std::vector<uint16_t> screen = fgtest::text_codes(0, 0, 25 * 80);
    EXPECT_EQ(press(kEsc), 255);
    expect_same(Snapshot::take(kSeed), before);
    EXPECT_EQ(fgtest::text_codes(0, 0, 25 * 80), screen);
}

// Only the scan code counts: key data with a character but scan code 00h
// is ESC.
TEST_F(ControlsTest, ScanCodeZeroIsEsc) { EXPECT_EQ(press(0x0041), 255); }

TEST_F(ControlsTest, OneKeyPerCall) {
    m.keyboard.push(kIns);
    m.keyboard.push(kIns);
    EXPECT_EQ(handle_controls(), 0);
    EXPECT_EQ(population, 2040);
    EXPECT_EQ(m.keyboard.size(), 1u);
}

// ---- Limits ------------------------------------------------------------------------

// At a limit the value stays, and the key's message and rule follow all
// the same.
struct LimitCase {
    const char* name;
    uint16_t key_data;
    void (*to_limit)();
    void (*rule)();
    int16_t field;  // width and height after the key
    int16_t ratio;  // after the key
    const char* shown_field;
    const char* shown_ratio;
    const char* shown_share;  // nullptr: "[ 平 常 ]"
    int16_t message_row;      // 0: none
    Cells (*message)();
    uint16_t message_attribute;
};
void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

const LimitCase kLimitCases[] = {
    {"DownAtOne", kDown, [] { restriction_ratio = 1; }, assign_directions_uninfected, 160, 1, " 160", " 1", nullptr, 0,
     nullptr, 0},
    // Past 32767 the ratio would wrap in 16 bits: the up key holds it there.
    {"UpAt32767", kUp, [] { restriction_ratio = 32767; }, assign_directions_uninfected, 160, 32767, " 160", "32767",
     "99", 0, nullptr, 0},
    {"SlashAt20", kNumSlash, [] { field_width = field_height = 20; }, refresh_directions, 20, 3, "  20", " 3", "66",
     kAreaRow, fgtest::text_area_reduced, ATTR_WHITE},
    {"StarAt1280", kNumStar, [] { field_width = field_height = 1280; }, refresh_directions, 1280, 3, "1280", " 3", "66",
     kAreaRow, fgtest::text_area_enlarged, ATTR_RED},
};

class LimitTest : public fgtest::SimParamTest<LimitCase> {};

TEST_P(LimitTest, ValueHeldMessageAndRuleFollow) {
    const LimitCase& c = GetParam();
    set_busy_run();
    c.to_limit();
    expect_key_acts_as(c.key_data, c.rule);
    EXPECT_EQ(field_width, c.field);
    EXPECT_EQ(field_height, c.field);
    EXPECT_EQ(restriction_ratio, c.ratio);
    expect_text(14, 1, fgtest::text_field_size(c.shown_field, c.shown_field), ATTR_WHITE);
    expect_text(6, 6, Cells{}.ascii(c.shown_ratio), ATTR_WHITE_REVERSE);
    expect_text(2, 3,
                c.shown_share ? fgtest::text_percent_down(c.shown_share) : fgtest::text_normal(),
                ATTR_WHITE);
    if (c.message_row != 0) expect_text(0, c.message_row, c.message(), c.message_attribute);
}

INSTANTIATE_TEST_SUITE_P(Limits, LimitTest, ::testing::ValuesIn(kLimitCases), fgtest::RowName());

TEST_F(ControlsTest, FieldKeysStepByTwenty) {
    press(kNumSlash);
    EXPECT_EQ(field_width, 140);
    EXPECT_EQ(field_height, 140);
    expect_text(14, 1, fgtest::text_field_size(" 140", " 140"), ATTR_WHITE);
    press(kNumStar);
    press(kNumStar);
    EXPECT_EQ(field_width, 180);
    EXPECT_EQ(field_height, 180);
    // The pair of messages replace each other on row 17.
    expect_text(0, kAreaRow, fgtest::text_area_enlarged(), ATTR_RED);
}

TEST_F(ControlsTest, InsAtTheLimitResetsNobody) {
    population = MAX_AGENTS;
    agent_state[MAX_AGENTS - 1] = 50;
    EXPECT_EQ(press(kIns), 0);
    EXPECT_EQ(population, MAX_AGENTS);
    EXPECT_EQ(agent_state[MAX_AGENTS - 1], 50);
    expect_text(0, kPopulationRow, fgtest::text_population_up(), ATTR_GREEN);
}

// A 16-bit sum past 32767 is caught and held at exactly 32767.
TEST_F(ControlsTest, InsPastTheLimitGivesExactly32767) {
    population = 32750;
    population_step = 40;
    press(kIns);
    EXPECT_EQ(population, MAX_AGENTS);
}

// The agents that come back are uninfected, on the cells and with the steps
// they had; the live ones keep their states.
TEST_F(ControlsTest, InsBringsAgentsBackUninfected) {
    population = 100;
    population_step = 10;
    agent_state[99] = 60;
    agent_state[100] = 60;
    agent_state[MAX_AGENTS - 1] = STATE_RECOVERED;
    agent_x[105] = 33;
    agent_dy[105] = -1;
    press(kIns);
    EXPECT_EQ(population, 110);
    EXPECT_EQ(agent_state[99], 60);
    EXPECT_EQ(agent_state[100], STATE_UNINFECTED);
    EXPECT_EQ(agent_state[MAX_AGENTS - 1], STATE_UNINFECTED);
    EXPECT_EQ(agent_x[105], 33);
    EXPECT_EQ(agent_dy[105], -1);
}

TEST_F(ControlsTest, DelCuresEveryTenthInfectedThenDrops) {
    agent_state[0] = 90;
    agent_state[10] = STATE_NEWLY_INFECTED;
    agent_state[20] = 2;
    agent_state[5] = 90;
    agent_state[30] = STATE_RECOVERED;
    agent_state[1990] = 70;  // a multiple of 10, live when visited
    agent_state[1995] = 70;  // drops out infected
    agent_state[2000] = 70;  // beyond the population: not visited
    press(kDel);
    EXPECT_EQ(agent_state[0], STATE_UNINFECTED);
    EXPECT_EQ(agent_state[10], STATE_UNINFECTED);
    EXPECT_EQ(agent_state[20], STATE_UNINFECTED);
    EXPECT_EQ(agent_state[5], 90);
    EXPECT_EQ(agent_state[30], STATE_RECOVERED);
    EXPECT_EQ(agent_state[1990], STATE_UNINFECTED);
    EXPECT_EQ(agent_state[1995], 70);
    EXPECT_EQ(agent_state[2000], 70);
    EXPECT_EQ(population, 1960);
    expect_text(0, kPopulationRow, fgtest::text_population_down(), ATTR_RED);
}

// The population never drops below one live agent: the census divides by
// it. INS afterwards counts on from there and resets every agent above.
TEST_F(ControlsTest, DelStopsAtOneLiveAgent) {
    population = 50;
    population_step = 40;
    agent_state[1] = 80;
    agent_state[20] = 80;
    press(kDel);
    EXPECT_EQ(population, 10);
    press(kDel);
    EXPECT_EQ(population, 1);
    press(kDel);
    EXPECT_EQ(population, 1);
    expect_text(0, kPopulationRow, fgtest::text_population_down(), ATTR_RED);
    EXPECT_EQ(agent_state[1], 80);
    press(kIns);
    EXPECT_EQ(population, 41);
    EXPECT_EQ(agent_state[1], STATE_UNINFECTED);
    EXPECT_EQ(agent_state[20], STATE_UNINFECTED);
    expect_text(0, kPopulationRow, fgtest::text_population_up(), ATTR_GREEN);
}

TEST_F(ControlsTest, IBelowEightAgentsChangesNothing) {
    population = 7;
    agent_state[0] = STATE_RECOVERED;
    press(kI);
    EXPECT_EQ(agent_state[0], STATE_RECOVERED);
    for (int i = 1; i < 8; ++i) EXPECT_EQ(agent_state[i], STATE_UNINFECTED);
}

TEST_F(ControlsTest, IInfectsTheFirstEighthWhateverTheirState) {
    agent_state[0] = STATE_RECOVERED;
    agent_state[100] = 3;
    agent_dx[5] = 1;
    agent_dy[5] = -1;
    press(kI);
    for (int i = 0; i < 250; ++i) ASSERT_EQ(agent_state[i], STATE_NEWLY_INFECTED) << i;
    EXPECT_EQ(agent_state[250], STATE_UNINFECTED);
    EXPECT_EQ(agent_dx[5], 1);
    EXPECT_EQ(agent_dy[5], -1);
    EXPECT_TRUE(host.beeps.empty());
}

TEST_F(ControlsTest, BsSwapsUninfectedAndRecoveredOnly) {
    population = 4;
    agent_state[0] = STATE_UNINFECTED;
    agent_state[1] = STATE_RECOVERED;
    agent_state[2] = 64;
    agent_state[3] = STATE_NEWLY_INFECTED;
    agent_state[4] = STATE_RECOVERED;  // not live
    press(kBs);
    EXPECT_EQ(agent_state[0], STATE_RECOVERED);
    EXPECT_EQ(agent_state[1], STATE_UNINFECTED);
    EXPECT_EQ(agent_state[2], 64);
    EXPECT_EQ(agent_state[3], STATE_NEWLY_INFECTED);
    EXPECT_EQ(agent_state[4], STATE_RECOVERED);
}

// R: new cells for the even agents only, x drawn before y, and every cell of
// the field blanked, the dots of agents that dropped out too.
TEST_F(ControlsTest, RScattersEvenAgentsAndBlanksTheField) {
    population = 7;
    field_width = 40;
    field_height = 40;
    for (int i = 0; i < 8; ++i) {
        agent_x[i] = 50;
        agent_y[i] = 60;
    }
    for (uint16_t cy = 0; cy < 40; ++cy) {
        for (uint16_t cx = 0; cx < 41; ++cx) put_field_dot(cx, cy, 128);
    }
    press(kR);

    std::srand(kSeed);
    for (int i = 0; i < 8; i += 2) {
        const int x = std::rand() % 40;
        const int y = std::rand() % 40;
        if (i < 7) {
            EXPECT_EQ(agent_x[i], x) << i;
            EXPECT_EQ(agent_y[i], y) << i;
        }
    }
    for (int i = 1; i < 8; i += 2) {
        EXPECT_EQ(agent_x[i], 50) << i;
        EXPECT_EQ(agent_y[i], 60) << i;
    }
    EXPECT_EQ(agent_x[8], 0);  // not live
    // Even agents 0, 2, 4 and 6: two draws each.
    EXPECT_EQ(fgtest::draws_since(kSeed), 8);

    const auto& gvram = m.memory.gvram;
    for (uint32_t cy = 0; cy < 40; ++cy) {
        for (uint32_t cx = 0; cx < 40; ++cx) {
            const uint32_t at = (2 + 2 * cy) * 640 + 319 + 2 * cx;
            ASSERT_EQ(gvram[at], 0) << cx << "," << cy;
            ASSERT_EQ(gvram[at + 1], 0) << cx << "," << cy;
        }
        // Column 40 lies outside the field: not blanked.
        EXPECT_EQ(gvram[(2 + 2 * cy) * 640 + 319 + 80], 128);
    }
}

TEST_F(ControlsTest, HomeClearsTheGraphicsMemoryNotTheText) {
    m.memory.gvram.fill(7);
    put_text(0, 20, ATTR_WHITE, "HOME");
    press(kHome);
    const auto& gvram = m.memory.gvram;
    EXPECT_TRUE(std::all_of(gvram.begin(), gvram.begin() + 10 * 32768,
                            [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(gvram[10 * 32768], 7);  // banks 10 to 15 are not part of the picture
    expect_text(0, 20, Cells{}.ascii("HOME"), ATTR_WHITE);
}

// ---- Settings display ------------------------------------------------------------

struct DisplayCase {
    int16_t ratio;
    const char* shown_ratio;
    const char* percent;  // nullptr: "[ 平 常 ]"
};
void PrintTo(const DisplayCase& c, std::ostream* os) { *os << "N" << c.ratio; }

const DisplayCase kDisplayCases[] = {
    {1, " 1", nullptr},     {2, " 2", "50"},        {3, " 3", "66"},
    {4, " 4", "75"},        {5, " 5", "80"},        {10, "10", "90"},
    {25, "25", "96"},       {100, "100", "99"},     {328, "328", "99"},
    {329, "329", "99"},     {1000, "1000", "99"},   {32767, "32767", "99"},
};

class SettingsDisplayTest : public fgtest::SimParamTest<DisplayCase> {};

TEST_P(SettingsDisplayTest, RatioAndShare) {
    const DisplayCase& c = GetParam();
    restriction_ratio = c.ratio;
    EXPECT_EQ(handle_controls(), 0);
    expect_text(6, 6, Cells{}.ascii(c.shown_ratio), ATTR_WHITE_REVERSE);
    expect_text(2, 3, c.percent ? fgtest::text_percent_down(c.percent) : fgtest::text_normal(),
                ATTR_WHITE);
}

INSTANTIATE_TEST_SUITE_P(Ratios, SettingsDisplayTest, ::testing::ValuesIn(kDisplayCases),
                         [](const auto& p) { return std::string("N").append(std::to_string(p.param.ratio)); });

TEST_F(ControlsTest, NoKeyWritesTheFiveTexts) {
    EXPECT_EQ(press(KEY_NONE), 0);
    expect_text(14, 1, fgtest::text_field_size(" 160", " 160"), ATTR_WHITE);
    expect_text(0, 6, fgtest::text_isolation(), ATTR_WHITE);
    expect_text(10, 6, fgtest::text_release(), ATTR_GREEN);
    expect_text(6, 6, Cells{}.ascii(" 1"), ATTR_WHITE_REVERSE);
    expect_text(2, 3, fgtest::text_normal(), ATTR_WHITE);
}

// Any non-zero isolation counts as on: the lit word is 隔離.
TEST_F(ControlsTest, IsolationLightsItsWord) {
    for (int16_t value : {int16_t{1}, int16_t{-1}, int16_t{2}}) {
        isolation_on = value;
        press(KEY_NONE);
        expect_text(0, 6, fgtest::text_isolation(), ATTR_RED);
        expect_text(10, 6, fgtest::text_release(), ATTR_WHITE);
    }
    press(kRight);
    EXPECT_EQ(isolation_on, 0);
    expect_text(0, 6, fgtest::text_isolation(), ATTR_WHITE);
    expect_text(10, 6, fgtest::text_release(), ATTR_GREEN);
}

// The share text and "[ 平 常 ]" take the same nine cells, so neither
// leaves a tail of the other.
TEST_F(ControlsTest, ShareTextReplacesNormalInPlace) {
    const std::vector<uint16_t> after_text = fgtest::text_codes(11, 3, 1);
    press(kUp);
    expect_text(2, 3, fgtest::text_percent_down("50"), ATTR_WHITE);
    press(kDown);
    expect_text(2, 3, fgtest::text_normal(), ATTR_WHITE);
    EXPECT_EQ(fgtest::text_codes(11, 3, 1), after_text);
}

}  // namespace

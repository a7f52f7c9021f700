// Fixtures for the simulation's tests: the machine powered on, the
// simulation's globals set to a small known run, and helpers to read the
// text screen, count the random draws a routine took, and predict the steps
// that the direction rules hand out.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <iterator>
#include <string_view>
#include <vector>

#include "machine/memory.h"
#include "pc98/pc98.h"
#include "pc98/screen_mode.h"
#include "sim/sim.h"
#include "tests/test_machine.h"

namespace fgtest {

// Every entry of the store uninfected on cell (0, 0), standing; the settings
// as a dialogue would leave them; the chart's counters, history and status
// line, the title, the final key's character, the saved display mode and
// the last DOS error as at program start.
inline void reset_simulation(int16_t live = 2000) {
    for (int32_t i = 0; i < MAX_AGENTS; ++i) {
        agent_state[i] = STATE_UNINFECTED;
        agent_dx[i] = 0;
        agent_dy[i] = 0;
        agent_x[i] = 0;
        agent_y[i] = 0;
    }
    population = live;
    population_step = static_cast<int16_t>(live / 50);
    restriction_ratio = 1;
    isolation_on = 0;
    click_on = 0;
    field_width = 160;
    field_height = 160;
    peak_infected = 0;
    peak_date = 0;
    economic_loss = 0;
    previous_infected = 0;
    chart_mid = 0;
    std::fill(std::begin(infected_history), std::end(infected_history), int16_t{0});
    std::fill(std::begin(status_line), std::end(status_line), '\0');
    std::fill(std::begin(title_text), std::end(title_text), '\0');
    end_key_char = 0;
    saved_display_mode = {0, 0};
    last_dos_error = 0;
}

// ---- Agents and the picture --------------------------------------------------------

// Agent i on cell (x, y) in a state, with a step.
inline void place_agent(int16_t i, int16_t x, int16_t y, uint8_t state, int16_t dx = 0,
                        int16_t dy = 0) {
    agent_x[i] = x;
    agent_y[i] = y;
    agent_state[i] = state;
    agent_dx[i] = dx;
    agent_dy[i] = dy;
}

// An agent as a table row gives it: its cell, state and step.
struct Agent {
    int16_t x, y;
    uint8_t state;
    int16_t dx = 0, dy = 0;
};
inline void place_agent(int16_t i, const Agent& a) { place_agent(i, a.x, a.y, a.state, a.dx, a.dy); }

// The graphics memory byte of pixel (x, y) by the linear addressing, rows
// above the picture included (they wrap to the end of the 512 KB).
inline uint8_t gvram_pixel(int32_t x, int32_t y) {
    const int64_t offset = static_cast<int64_t>(y) * 640 + x;
    const int64_t size = machine::kGraphicsMemory;
    return machine::the_machine().memory.gvram[static_cast<std::size_t>(((offset % size) + size) % size)];
}

// The colour of a field cell's two pixels, or -1 when they differ.
inline int cell_colour(int16_t cx, int16_t cy) {
    const int32_t x = 319 + 2 * cx;
    const int32_t y = 2 + 2 * cy;
    return gvram_pixel(x, y) == gvram_pixel(x + 1, y) ? gvram_pixel(x, y) : -1;
}

// ---- Text screen --------------------------------------------------------------

// Code words of the text screen as the PC-98 shows a text: one per ASCII
// byte, two per JIS X 0208 character (left cell j1 - 20h | j2 << 8, right
// cell with j2 + 80h).
struct Cells {
    std::vector<uint16_t> words;

    Cells& ascii(std::string_view s) {
        for (char c : s) words.push_back(static_cast<unsigned char>(c));
        return *this;
    }
    Cells& kanji(std::initializer_list<uint16_t> jis_codes) {
        for (uint16_t jis : jis_codes) {
            const auto low = static_cast<uint16_t>((jis >> 8) - 0x20);
            const auto j2 = static_cast<uint16_t>(jis & 0xFF);
            words.push_back(static_cast<uint16_t>(low | j2 << 8));
            words.push_back(static_cast<uint16_t>(low | (j2 + 0x80) << 8));
        }
        return *this;
    }
};

inline uint32_t text_cell(int16_t column, int16_t row) {
    return machine::kTextMemory + static_cast<uint32_t>(row * 80 + column) * 2;
}

// The code words of count cells from (column, row).
inline std::vector<uint16_t> text_codes(int16_t column, int16_t row, std::size_t count) {
    std::vector<uint16_t> words;
    for (std::size_t k = 0; k < count; ++k) {
        words.push_back(machine::the_machine().read16(text_cell(column, row) +
                                                      static_cast<uint32_t>(k * 2)));
    }
    return words;
}

// The attribute words of count cells from (column, row).
inline std::vector<uint16_t> text_attributes(int16_t column, int16_t row, std::size_t count) {
    std::vector<uint16_t> words;
    for (std::size_t k = 0; k < count; ++k) {
        words.push_back(machine::the_machine().read16(text_cell(column, row) + 0x2000 +
                                                      static_cast<uint32_t>(k * 2)));
    }
    return words;
}

// Asserts that a text stands at (column, row), every cell in the attribute.
inline void expect_text(int16_t column, int16_t row, const Cells& text, uint16_t attribute) {
    EXPECT_EQ(text_codes(column, row, text.words.size()), text.words)
        << "text at column " << column << ", row " << row;
    EXPECT_EQ(text_attributes(column, row, text.words.size()),
              std::vector<uint16_t>(text.words.size(), attribute))
        << "attributes at column " << column << ", row " << row;
}

// The texts of the settings display and the key messages.
inline Cells text_isolation() { return Cells{}.kanji({0x3356, 0x4E25}); }   // 隔離
inline Cells text_release() { return Cells{}.kanji({0x3272, 0x3D7C}); }     // 解除
inline Cells text_normal() {                                                // [ 平 常 ]
    return Cells{}.ascii("[ ").kanji({0x4A3F}).ascii(" ").kanji({0x3E6F}).ascii(" ]");
}
inline Cells text_percent_down(std::string_view digits) {                   // nn％ down
    return Cells{}.ascii(digits).kanji({0x2173}).ascii(" down");
}
inline Cells text_field_size(std::string_view w, std::string_view h) {     // wwww×hhhh
    return Cells{}.ascii(w).kanji({0x215F}).ascii(h);
}
inline Cells text_population_up() { return Cells{}.kanji({0x3F4D, 0x387D, 0x417D}); }    // 人口増
inline Cells text_population_down() { return Cells{}.kanji({0x3F4D, 0x387D, 0x383A}); }  // 人口減
inline Cells text_area_reduced() { return Cells{}.kanji({0x4C4C, 0x4051, 0x3D4C, 0x3E2E}); }   // 面積縮小
inline Cells text_area_enlarged() { return Cells{}.kanji({0x4C4C, 0x4051, 0x3348, 0x4267}); }  // 面積拡大

// ---- Random draws ---------------------------------------------------------------

// How many draws were taken since srand(seed): the next few values of the
// generator are looked up in the sequence that the seed gives. -1 when
// they are not within limit draws.
inline int draws_since(unsigned seed, int limit = 400000) {
    constexpr int kProbe = 4;
    int next[kProbe];
    for (int& v : next) v = std::rand();
    std::srand(seed);
    std::vector<int> seq;
    seq.reserve(static_cast<std::size_t>(limit + kProbe));
    for (int k = 0; k < limit + kProbe; ++k) seq.push_back(std::rand());
    for (int k = 0; k <= limit; ++k) {
        bool same = true;
        for (int p = 0; p < kProbe && same; ++p) same = seq[static_cast<std::size_t>(k + p)] == next[p];
        if (same) return k;
    }
    return -1;
}

// The generator as the rules use it, replayed from a seed: the steps that
// pick_direction hands out, one after the other, and the draws they took.
class DirectionReplay {
public:
    explicit DirectionReplay(unsigned seed) { std::srand(seed); }

    struct Step {
        int16_t dx;
        int16_t dy;
    };

    // Two draws, -1..1 each; (0, 0) takes two more for a diagonal.
    Step next() {
        Step s{draw(3, -1), draw(3, -1)};
        if (s.dx == 0 && s.dy == 0) {
            s.dx = static_cast<int16_t>(draw(2, 0) * 2 - 1);
            s.dy = static_cast<int16_t>(draw(2, 0) * 2 - 1);
        }
        return s;
    }
    int draws() const { return draws_; }

private:
    int16_t draw(int divisor, int offset) {
        ++draws_;
        return static_cast<int16_t>(std::rand() % divisor + offset);
    }
    int draws_ = 0;
};

// ---- Direction rules -------------------------------------------------------------

// What a direction rule should do to the live agents: the agents that draw
// a step in a first pass (overwritten later, so only their draws count),
// then the agents that draw in the main pass, in order; every other live
// agent stands, or only loses its horizontal step.
enum class Others { Stand, KeepVertical };

struct DirectionExpectation {
    std::vector<int16_t> first_pass;
    std::vector<int16_t> movers;
    Others others;
};

// Eight live agents of every class with steps that show what a rule keeps:
// states 128 1 127 50 128 2 1 128; agent 8, beyond the population, is
// infected and moving.
inline void set_mixed_agents() {
    constexpr uint8_t states[] = {128, 1, 127, 50, 128, 2, 1, 128, 127};
    constexpr int16_t dx[] = {1, 1, 0, 1, 1, 0, 1, -1, 1};
    constexpr int16_t dy[] = {1, 0, -1, 1, 1, -1, 1, 1, -1};
    for (int i = 0; i < 9; ++i) {
        agent_state[i] = states[i];
        agent_dx[i] = dx[i];
        agent_dy[i] = dy[i];
    }
    population = 8;
}

// Runs rule from seed and compares every live agent's step and the number
// of draws with the replay; agents beyond the population keep theirs.
inline void expect_directions(void (*rule)(), const DirectionExpectation& e, unsigned seed) {
    const int32_t live = population;
    std::vector<DirectionReplay::Step> expected;
    DirectionReplay replay(seed);
    for (std::size_t k = 0; k < e.first_pass.size(); ++k) replay.next();
    std::size_t next_mover = 0;
    for (int32_t i = 0; i < live; ++i) {
        if (next_mover < e.movers.size() && e.movers[next_mover] == i) {
            expected.push_back(replay.next());
            ++next_mover;
        } else if (e.others == Others::Stand) {
            expected.push_back({0, 0});
        } else {
            expected.push_back({0, agent_dy[i]});
        }
    }
    const int32_t beyond = live < MAX_AGENTS ? live : MAX_AGENTS - 1;
    const int16_t beyond_dx = agent_dx[beyond];
    const int16_t beyond_dy = agent_dy[beyond];

    std::srand(seed);
    rule();
    const int draws = draws_since(seed);

    for (int32_t i = 0; i < live; ++i) {
        const DirectionReplay::Step& want = expected[static_cast<std::size_t>(i)];
        EXPECT_EQ(agent_dx[i], want.dx) << "dx of agent " << i;
        EXPECT_EQ(agent_dy[i], want.dy) << "dy of agent " << i;
    }
    if (beyond == live) {
        EXPECT_EQ(agent_dx[beyond], beyond_dx) << "the first agent beyond the population";
        EXPECT_EQ(agent_dy[beyond], beyond_dy) << "the first agent beyond the population";
    }
    EXPECT_EQ(draws, replay.draws()) << "random draws";
}

class SimTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        reset_simulation();
    }
};

template <class Param>
class SimParamTest : public MachineParamTest<Param> {
protected:
    void SetUp() override {
        MachineParamTest<Param>::SetUp();
        reset_simulation();
    }
};

}  // namespace fgtest

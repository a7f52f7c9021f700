// Whole sessions of the edition this test is linked with, run in this
// process twice: once with the per-cell index behind the contact test and
// once with the all-pairs rule (the test links its own test_contact, which
// follows fgtest::contact_rule). The store, the settings and the graphics
// memory must be the same after every step. The sessions are random
// (answers, seed, key scripts with every key a run answers to) and planned
// (the population grown by INS to 32,767 and cut by DEL to its floor, the
// field shrunk and grown to both limits).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "pc98/screen_mode.h"
#include "sim/sim.h"
#include "tests/contact_oracle.h"
#include "tests/row_name.h"
#include "tests/sim_capture.h"
#include "tests/sim_fixture.h"

// The test suites carry the edition's name (FG_EDITION, set by the build),
// since both editions' runs of this file are registered side by side.
#define FG_JOIN2(a, b) a##b
#define FG_JOIN(a, b) FG_JOIN2(a, b)
#define CONTACT_RANDOM FG_JOIN(ContactRandom, FG_EDITION)
#define CONTACT_PLANNED FG_JOIN(ContactPlanned, FG_EDITION)

namespace {

// Every key a run answers to, and one it ignores.
using namespace fgtest::keys;
constexpr uint16_t kAllKeys[] = {kBs,   kR,    kI,    kIns,      kDel,      kUp,     kLeft,
                                 kRight, kDown, kHome, kNumSlash, kNumStar, kLetterA};

struct Session {
    std::string name;
    std::string answers;                     // the dialogue's four lines
    uint8_t minute = 0, second = 0;          // the time of day gives the seed
    std::multimap<uint32_t, uint16_t> keys;  // key-buffer sense -> key data
};
void PrintTo(const Session& s, std::ostream* os) { *os << s.name; }

// What one step left: digests of the store with the settings, and of the
// graphics memory; the population and field width, to show what a session
// reached.
struct Snapshot {
    std::size_t store;
    std::size_t gvram;
    int16_t population;
    int16_t field_width;
    bool operator==(const Snapshot&) const = default;
};

template <class T>
std::string_view bytes_of(const T& object) {
    return {reinterpret_cast<const char*>(&object), sizeof object};
}

Snapshot take_snapshot() {
    std::string store;
    for (std::string_view part :
         {bytes_of(agent_state), bytes_of(agent_dx), bytes_of(agent_dy), bytes_of(agent_x),
          bytes_of(agent_y), bytes_of(population), bytes_of(restriction_ratio),
          bytes_of(isolation_on), bytes_of(field_width), bytes_of(field_height)}) {
        store.append(part);
    }
    const auto& gvram = machine::the_machine().memory.gvram;
    return {std::hash<std::string_view>{}(store),
            std::hash<std::string_view>{}(bytes_of(gvram)), population, field_width};
}

// Takes a snapshot at every key poll: the previous step's pass is complete.
class SnapshotHost : public fgtest::RecordingHost {
public:
    std::vector<Snapshot> steps;
    void before_sense(uint32_t n) override {
        steps.push_back(take_snapshot());
        RecordingHost::before_sense(n);
    }
};

struct Outcome {
    std::vector<Snapshot> steps;
    int status = 0;
    std::string console;
};

template <class Base>
class Differential : public Base {
protected:
    Outcome run(const Session& s, fgtest::ContactRule rule) {
        SnapshotHost snap;
        snap.time = {0, s.minute, s.second, 0};
        snap.timed_keys = s.keys;
        this->m.attach(&snap);
        this->m.power_on();
        fgtest::reset_simulation();
        end_key_char = 0;
        fgtest::contact_rule = rule;
        Outcome out;
        out.console = fgtest::with_console(s.answers, [&] { out.status = dos_main(0, nullptr); });
        fgtest::contact_rule = fgtest::ContactRule::Index;
        this->m.attach(&this->host);
        out.steps = std::move(snap.steps);
        return out;
    }

    // Both runs, compared step by step; the index's run is returned.
    Outcome expect_same_runs(const Session& s) {
        Outcome indexed = run(s, fgtest::ContactRule::Index);
        const Outcome reference = run(s, fgtest::ContactRule::AllPairs);
        EXPECT_EQ(indexed.status, reference.status);
        EXPECT_EQ(indexed.console, reference.console);
        EXPECT_EQ(indexed.steps.size(), reference.steps.size());
        const std::size_t n = std::min(indexed.steps.size(), reference.steps.size());
        for (std::size_t k = 0; k < n; ++k) {
            const Snapshot& a = indexed.steps[k];
            const Snapshot& b = reference.steps[k];
            if (a == b) continue;
            ADD_FAILURE() << "first difference at key poll " << k + 1 << " (population " << a.population
                          << " against " << b.population << "): store "
                          << (a.store == b.store ? "same" : "differs") << ", graphics memory "
                          << (a.gvram == b.gvram ? "same" : "differs");
            break;
        }
        return indexed;
    }
};

using CONTACT_RANDOM = Differential<fgtest::SimParamTest<Session>>;
using CONTACT_PLANNED = Differential<fgtest::SimTest>;

int16_t highest_population(const Outcome& o) {
    int16_t top = 0;
    for (const Snapshot& s : o.steps) top = std::max(top, s.population);
    return top;
}
int16_t lowest_population(const Outcome& o, std::size_t from) {
    int16_t low = MAX_AGENTS;
    for (std::size_t k = from; k < o.steps.size(); ++k) low = std::min(low, o.steps[k].population);
    return low;
}

// ---- Random sessions ----------------------------------------------------------

// Small populations keep the all-pairs runs short; every key of the table
// comes at least once, the rest at random, a few steps with no key between.
Session random_session(unsigned number) {
    std::mt19937 gen(number * 7919u + 17u);
    auto pick = [&gen](int low, int high) { return std::uniform_int_distribution<int>(low, high)(gen); };
    Session s;
    s.name = "random_" + std::to_string(number);
    const char* odd_answers[] = {"abc", "99999", "-5", ""};
    const std::string population =
        pick(0, 5) == 0 ? odd_answers[pick(0, 3)] : std::to_string(pick(500, 1400));
    const int isolation_answers[] = {0, 1, 3, -1};
    s.answers = population + "\n" + std::to_string(pick(0, 30)) + "\n" +
                std::to_string(isolation_answers[pick(0, 3)]) + "\n" + std::to_string(pick(0, 1)) + "\n";
    s.minute = static_cast<uint8_t>(pick(0, 59));
    s.second = static_cast<uint8_t>(pick(0, 59));

    std::vector<uint16_t> keys(std::begin(kAllKeys), std::end(kAllKeys));
    const int extra = pick(20, 50);
    for (int k = 0; k < extra; ++k) keys.push_back(kAllKeys[pick(0, static_cast<int>(std::size(kAllKeys)) - 1)]);
    std::shuffle(keys.begin(), keys.end(), gen);
    uint32_t sense = 1;
    for (uint16_t key : keys) {
        sense += static_cast<uint32_t>(pick(0, 3));
        s.keys.emplace(sense, key);
        // A key held: several in a row (the field to its limits, INS, DEL).
        if (key == kNumSlash || key == kNumStar || key == kIns || key == kDel) {
            for (int r = pick(0, 8); r > 0; --r) s.keys.emplace(++sense, key);
        }
        ++sense;
    }
    s.keys.emplace(sense + 10, kEsc);
    return s;
}

std::vector<Session> random_sessions() {
    std::vector<Session> all;
    for (unsigned n = 0; n < 12; ++n) all.push_back(random_session(n));
    return all;
}

TEST_P(CONTACT_RANDOM, IndexAndAllPairsRunAlike) {
    const Outcome o = this->expect_same_runs(GetParam());
    EXPECT_GT(o.steps.size(), 20u) << "the run ended too soon to tell";
}

INSTANTIATE_TEST_SUITE_P(Sessions, CONTACT_RANDOM, ::testing::ValuesIn(random_sessions()), fgtest::RowName());

// ---- Planned sessions ----------------------------------------------------------

// Keys from a sense on, one per step.
uint32_t press(Session& s, uint32_t sense, uint16_t key, int times = 1) {
    for (int k = 0; k < times; ++k) s.keys.emplace(sense++, key);
    return sense;
}

// 5,000 agents on the smallest field, INS on every step up to 32,767 and
// beyond the cap, the I key keeping the outbreak going; every other key at
// the top, then DEL a few times and INS back to the cap.
TEST_F(CONTACT_PLANNED, PopulationGrownByInsToTheCap) {
    Session s;
    s.answers = "5000\n1\n0\n0\n";
    s.minute = 12;
    s.second = 34;
    uint32_t at = press(s, 1, kNumSlash, 8);  // 160 down to 20, and once at the limit
    for (int round = 0; round < 7; ++round) {
        // R spreads the even agents over the small field again (the shrink
        // piled them on its walls), I infects the first eighth: every cell
        // soon holds a low-numbered infected agent, which keeps the
        // all-pairs run short.
        at = press(s, at, kR);
        at = press(s, at, kI);
        at = press(s, at, kIns, 40);
    }
    at = press(s, at, kIns, 3);  // at the cap
    for (uint16_t key : kAllKeys) at = press(s, at, key) + 1;
    at = press(s, at, kDel, 3);
    at = press(s, at, kIns, 4);
    press(s, at + 3, kEsc);

    const Outcome o = expect_same_runs(s);
    EXPECT_EQ(highest_population(o), MAX_AGENTS);
}

// 500 agents (INS and DEL by 10): DEL down to the floor of one agent, with
// the outbreak kept alive by I and the last agent made recovered by BS so
// the run goes on at one agent; then the other keys there.
TEST_F(CONTACT_PLANNED, PopulationCutByDelToTheFloor) {
    Session s;
    s.answers = "500\n2\n1\n1\n";
    s.minute = 3;
    s.second = 58;
    uint32_t at = press(s, 1, kI);
    for (int round = 0; round < 5; ++round) {
        at = press(s, at, kDel, 9);
        at = press(s, at, kI);
    }
    at = press(s, at, kDel, 4);  // 50 down to 10, agent 0 cured
    at = press(s, at, kBs);      // agent 0 recovered: no uninfected agent stays
    at = press(s, at, kDel, 2);  // the floor, and DEL at it
    for (uint16_t key : {kR, kHome, kUp, kDown, kLeft, kRight, kNumSlash, kNumStar, kI, kBs}) {
        at = press(s, at, key) + 1;
    }
    press(s, at + 3, kEsc);

    const Outcome o = expect_same_runs(s);
    EXPECT_EQ(lowest_population(o, 1), 1);
}

// The field shrunk to 20 x 20 and past it, grown to 1280 x 1280 and past
// it, and shrunk again, with agents left outside by each shrink; the
// restriction and isolation changed on the way.
TEST_F(CONTACT_PLANNED, FieldShrunkAndGrownToBothLimits) {
    Session s;
    s.answers = "1200\n3\n0\n0\n";
    s.minute = 41;
    s.second = 7;
    uint32_t at = press(s, 2, kNumSlash, 9);
    at = press(s, at, kI);
    at = press(s, at, kLeft);
    at = press(s, at, kNumStar, 66);  // 20 up to 1280, and past it
    at = press(s, at, kDown, 3);
    at = press(s, at, kI);
    at = press(s, at, kRight);
    at = press(s, at, kNumSlash, 10);
    at = press(s, at, kR);
    at = press(s, at, kNumSlash, 60);
    press(s, at + 5, kEsc);

    const Outcome o = expect_same_runs(s);
    int16_t smallest = 1280;
    int16_t largest = 0;
    for (const Snapshot& step : o.steps) {
        smallest = std::min(smallest, step.field_width);
        largest = std::max(largest, step.field_width);
    }
    EXPECT_EQ(smallest, 20);
    EXPECT_EQ(largest, 1280);
}

}  // namespace

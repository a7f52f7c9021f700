// The dialogue: arbitrary bytes on standard input (lines of any length, no
// line end, NUL bytes, the input ending anywhere) through the host's runner
// and the simulation's dialogue, which its main starts with. What the main
// does after it (the set-up of 32,767 agents and the picture, the run, the
// end tone) would take twenty times as long as the dialogue and does not
// depend on the input but through the four answers: the run targets start
// from it with any answers.
//
// The answers must come out as the dialogue promises: the n-th line of the
// input, its first 81 characters, converted and limited (the rest of a long
// line is dropped, an ended input reads as an empty line).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz/support.h"
#include "host/host.h"
#include "sim/sim.h"

namespace {

// The next line of the input without its line end; an empty line once the
// input has ended.
std::string take_line(std::string_view& input) {
    const std::size_t end = input.find('\n');
    std::string line(input.substr(0, end));
    input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
    return line;
}

// The value an answer line gives: its first 81 characters, up to a NUL.
int16_t answer(std::string_view& input) {
    std::string line = take_line(input);
    line.resize(std::min<std::size_t>(line.size(), ANSWER_LINE_SIZE - 1));
    return parse_answer(line.c_str());
}

struct Settings {
    int16_t population;
    int16_t restriction_ratio;
    int16_t isolation_on;
    int16_t click_on;
};

Settings expected_settings(std::string_view input) {
    Settings s{};
    s.population = answer(input);
    if (s.population < 500 || s.population > 5000) s.population = 2000;
    s.restriction_ratio = answer(input);
    if (s.restriction_ratio < 1) s.restriction_ratio = 1;
    if (s.restriction_ratio > 25) s.restriction_ratio = 25;
    s.isolation_on = answer(input);
    if (s.isolation_on > 1) s.isolation_on = 1;
    s.click_on = answer(input);
    if (s.click_on > 1) s.click_on = 1;
    return s;
}

// The simulation's main as far as its dialogue.
int dialogue_only(int /*argc*/, char** /*argv*/) {
    run_dialogue();
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::restore_program_start();
    const std::string input(reinterpret_cast<const char*>(data), size);
    const Settings want = expected_settings(input);

    char name[] = "straight_sim";
    char headless[] = "--headless";
    char clock[] = "--clock";
    char time[] = "12:34:56";
    char* argv[] = {name, headless, clock, time, nullptr};
    int status = 0;
    std::string console;
    {
        fuzz::Streams streams(input);
        status = host::run(4, argv, dialogue_only, "straight_sim");
        console = streams.err();
    }

    if (status != 0) fuzz::fail("exit status %d", status);
    if (population != want.population || restriction_ratio != want.restriction_ratio ||
        isolation_on != want.isolation_on || click_on != want.click_on) {
        fuzz::fail("settings %d %d %d %d, expected %d %d %d %d", population, restriction_ratio,
                   isolation_on, click_on, want.population, want.restriction_ratio, want.isolation_on,
                   want.click_on);
    }
    if (population_step != population / 50) fuzz::fail("population_step %d", population_step);
    if (std::strlen(title_text) != TITLE_LENGTH) fuzz::fail("title of %zu bytes", std::strlen(title_text));
    if (console.find("Population=[") == std::string::npos) fuzz::fail("no parameter line on the console");
    return 0;
}

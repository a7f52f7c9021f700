// Instructions per agent update, counted rather than timed, so that the
// figure holds on a loaded machine: run under callgrind (see
// count_instructions.sh), it counts only the measured steps of one scenario,
// the warm-up and the set-up left out.
//   step_instructions_<edition> POPULATION ISOLATION STEPS [WARM_UP_STEPS]
// The warm-up (20 steps unless given) decides how far the outbreak has
// gone: with none, nearly every agent is still uninfected and asks the
// contact test.
#include <valgrind/callgrind.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "bench/step_run.h"

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: %s POPULATION ISOLATION STEPS [WARM_UP_STEPS]\n", argv[0]);
        return 2;
    }
    const long population_arg = std::strtol(argv[1], nullptr, 10);
    const long isolation_arg = std::strtol(argv[2], nullptr, 10);
    const long steps_arg = std::strtol(argv[3], nullptr, 10);
    const long warm_up_arg = argc == 5 ? std::strtol(argv[4], nullptr, 10) : long{bench::kWarmUpSteps};
    if (population_arg < 1 || population_arg > MAX_AGENTS || isolation_arg < 0 || isolation_arg > 1 ||
        steps_arg < 1 || steps_arg > 100000 || warm_up_arg < 0 || warm_up_arg > 100000) {
        std::fprintf(stderr, "%s: population 1 to %d, isolation 0 or 1, steps 1 to 100000, warm-up 0 to 100000\n",
                     argv[0], MAX_AGENTS);
        return 2;
    }
    const bench::Scenario s{static_cast<int16_t>(population_arg), static_cast<int16_t>(isolation_arg)};
    bench::start_run(s);
    bench::run_steps(static_cast<uint32_t>(warm_up_arg));
    CALLGRIND_ZERO_STATS;
    CALLGRIND_TOGGLE_COLLECT;
    const uint32_t passes = bench::run_steps(static_cast<uint32_t>(steps_arg));
    CALLGRIND_TOGGLE_COLLECT;
    // The outbreak may end early; the script divides by what was run.
    std::printf("%s %d %d passes=%u updates=%llu\n", FG_EDITION_NAME, s.population, s.isolation,
                static_cast<unsigned>(passes),
                static_cast<unsigned long long>(passes) * static_cast<unsigned long long>(s.population));
    return 0;
}

// A run of one edition (the one this target is linked with) from its first
// step, the set-up put back from a capture of the real main (first_step.h),
// driven by a stream of keys: every key of the key table and any other key
// data, each held for any number of steps, so that DEL runs far past zero,
// INS and UP past 32,767, the field reaches both of its limits, and R, I,
// BS and HOME come in any mix. (tools/soak runs whole at 32,767 agents for
// 100,000 steps.)
//
// Input: the run's start (sim_checks.h: restriction, population step,
// population, field, isolation, click, seed, steps), the final key's data,
// then key commands. When the commands run out no key comes; after the
// steps, or when the run's work passes its budget (some 1,700 agent
// updates), the next step reads ESC.
//
// After every pass the store and the settings must keep what the rest of
// the system relies on; the contact index must answer as the all-pairs rule
// (checked up to 128 live agents); a run that the chart ends must end on a
// census of at most one infected agent, with the uninfected count as its
// result; leaving the picture must give the final key's result as its rule
// says.
#include <cstdint>

#include "fuzz/sim_checks.h"
#include "fuzz/support.h"
#include "pc98/pc98.h"
#include "sim/sim.h"

namespace {

constexpr uint16_t kEsc = 0x001B;
constexpr uint64_t kBudget = 1u << 19;  // work units, see sim_checks.h

// The result the chart ends a run with, from the live agents' states.
void check_chart_end(int16_t ended) {
    int32_t uninfected = 0;
    int32_t recovered = 0;
    for (int32_t i = 0; i < population; ++i) {
        if (agent_state[i] == STATE_UNINFECTED) ++uninfected;
        if (agent_state[i] == STATE_RECOVERED) ++recovered;
    }
    const int32_t infected = population - uninfected - recovered;
    if (infected > 1 || uninfected == 0 || ended != uninfected) {
        fuzz::fail("the chart ended the run with %d: %d uninfected, %d infected", ended, uninfected,
                   infected);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::Bytes in(data, size);
    const fuzz::Start start = fuzz::start_run(in);
    const uint16_t final_key = in.u16();

    fuzz::Host host;
    machine::Machine& m = machine::the_machine();
    m.attach(&host);
    host.wanted_key = [&] { return final_key; };

    fuzz::Command command;
    uint64_t work = 0;
    bool escape = false;  // the last step's key ends the run
    host.on_sense = [&](uint32_t n) {
        if (n > 1) {
            // After a pass: every live agent back on the field.
            fuzz::check_settings(start.population_step);
            fuzz::check_agents(population, true);
            work += fuzz::pass_work();
        }
        work += fuzz::step_work();
        escape = false;
        if (n > start.steps || work > kBudget) {
            escape = true;
            m.keyboard.push(kEsc);
            return;
        }
        if (command.repeat == 0 && !in.empty()) command = fuzz::next_command(in);
        if (command.repeat == 0) return;
        --command.repeat;
        if (command.key) {
            work += fuzz::key_work(command.key_data);
            escape = (command.key_data >> 8) == 0;  // scan code 00h: ESC
            m.keyboard.push(command.key_data);
        }
    };

    const int16_t ended = run_edition();
    if (escape) {
        if (ended != 255) fuzz::fail("ESC gave %d", ended);
    } else {
        check_chart_end(ended);
    }
    if (!m.keyboard.empty()) fuzz::fail("the run left a key in the buffer");
    const uint16_t result = wait_key_and_leave_256();
    if (result != fuzz::final_key_result(final_key)) {
        fuzz::fail("final key %04x gave %04x", final_key, result);
    }
    fuzz::check_agents(MAX_AGENTS, false);
    m.attach(nullptr);
    return 0;
}

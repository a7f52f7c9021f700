// The key controls and the chart step of every step, without the agents'
// pass, on arbitrary key streams from the first step of a run (first_step.h)
// with any settings the keys can reach: INS past 32,767, DEL far past zero,
// UP past 32,767, the field at both ends, R, I, BS and HOME in any mix,
// with a census of up to 32,767 agents.
//
// Input: the run's start (sim_checks.h: restriction, population step,
// population, field, isolation, click, seed, steps), then key commands.
// The walk ends after its steps, when the keys give ESC, when the chart says
// the outbreak has died out, or when its work passes the budget.
#include <cstdint>

#include "fuzz/sim_checks.h"
#include "fuzz/support.h"
#include "sim/sim.h"

namespace {

constexpr uint64_t kBudget = 1u << 18;  // work units, see sim_checks.h

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::Bytes in(data, size);
    const fuzz::Start start = fuzz::start_run(in);
    fuzz::Host host;
    machine::Machine& m = machine::the_machine();
    m.attach(&host);

    uint64_t work = 0;
    fuzz::Command command;
    for (uint32_t step = 0; step < start.steps && work < kBudget; ++step) {
        if (command.repeat == 0 && !in.empty()) command = fuzz::next_command(in);
        if (command.repeat > 0) {
            --command.repeat;
            if (command.key) {
                work += fuzz::key_work(command.key_data);
                m.keyboard.push(command.key_data);
            }
        }
        const uint8_t key_result = handle_controls();
        if (!m.keyboard.empty()) fuzz::fail("a step left a key in the buffer");
        if (key_result == 255) break;
        if (key_result != 0) fuzz::fail("handle_controls gave %u", key_result);
        fuzz::check_settings(start.population_step);
        fuzz::check_agents(population, false);
        work += fuzz::step_work();
        if (update_chart(step >> 1) != 0) break;  // the outbreak has died out
    }
    fuzz::check_agents(MAX_AGENTS, false);
    m.attach(nullptr);
    return 0;
}

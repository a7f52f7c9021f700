// The key controls and the chart step of every step, without the agents'
// pass, on arbitrary key streams: a pass updates every live agent, so a
// whole run cannot afford what this can, a long walk at the limits: INS
// past 32,767, DEL far past zero, UP past 32,767, the field at both ends,
// R, I, BS and HOME in any mix, with a census of up to 32,767 agents.
//
// Input: a population answer (500 + value mod 4501), a restriction
// (1 + byte mod 25), isolation and click answers (16 bits each, as the
// dialogue limits them), a seed, then key commands (sim_checks.h).
#include <cstdint>
#include <cstdlib>

#include "fuzz/sim_checks.h"
#include "fuzz/support.h"
#include "pc98/pc98.h"
#include "sim/sim.h"

namespace {

constexpr uint64_t kBudget = 16u << 20;  // work units, see sim_checks.h

int16_t on_off(uint16_t answer) {
    const auto v = static_cast<int16_t>(answer);
    return v > 1 ? int16_t{1} : v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::restore_program_start();
    fuzz::Bytes in(data, size);
    fuzz::Host host;
    machine::Machine& m = fuzz::power_on(&host);

    population = static_cast<int16_t>(500 + in.u16() % 4501);
    population_step = static_cast<int16_t>(population / 50);
    restriction_ratio = static_cast<int16_t>(1 + in.u8() % 25);
    isolation_on = on_off(in.u16());
    click_on = on_off(in.u16());
    const int16_t first_step = population_step;
    if (enter_256_color_mode() != 0) fuzz::fail("the default machine was refused");
    std::srand(in.u16());
    init_agents();

    uint64_t work = 0;
    for (uint32_t step = 0; !in.empty() && work < kBudget;) {
        fuzz::Command command = fuzz::next_command(in);
        for (; command.repeat > 0 && work < kBudget; --command.repeat, ++step) {
            if (command.key) {
                work += fuzz::key_work(command.key_data);
                m.keyboard.push(command.key_data);
            }
            const uint8_t key_result = handle_controls();
            if (!m.keyboard.empty()) fuzz::fail("a step left a key in the buffer");
            if (key_result == 255) break;
            if (key_result != 0) fuzz::fail("handle_controls gave %u", key_result);
            fuzz::check_settings(first_step);
            fuzz::check_agents(population, false);
            work += 200 + static_cast<uint64_t>(population);
            if (update_chart(step >> 1) != 0) break;  // the outbreak has died out
        }
        if (command.repeat > 0) break;
    }
    fuzz::check_agents(MAX_AGENTS, false);
    m.attach(nullptr);
    return 0;
}

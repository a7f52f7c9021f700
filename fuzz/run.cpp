// A whole run of one edition (the one this target is linked with), through
// the simulation's main, driven by a stream of keys: every key of the key
// table and any other key data, each held for any number of steps, so that
// DEL runs far past zero, the field reaches both of its limits, and R, I,
// BS and HOME come in any mix. (INS and UP past 32,767 take more steps than
// a run here can afford: fuzz_controls walks there without the passes, and
// tools/soak runs whole at 32,767 agents.)
//
// Input: four 16-bit answers to the dialogue, the final key's data, then
// key commands (sim_checks.h). When the commands run out, or the run's work
// passes its budget (some tens of thousands of agent updates), the next step
// reads ESC.
//
// After every pass the store and the settings must keep what the rest of
// the system relies on; the contact index must answer as the all-pairs rule
// (checked up to 128 live agents); the exit status must follow the
// final-key rule.
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz/support.h"
#include "fuzz/sim_checks.h"
#include "pc98/platform.h"
#include "sim/contact_index.h"
#include "sim/sim.h"

namespace {

constexpr uint16_t kEsc = 0x001B;
constexpr uint32_t kMaxSteps = 70000;
constexpr uint64_t kBudget = 8u << 20;  // work units, see sim_checks.h
constexpr uint64_t kStepWork = 256;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::restore_program_start();
    contact_reference = fuzz::checked_contact;
    fuzz::Bytes in(data, size);
    char dialogue[64];
    const auto a1 = static_cast<int16_t>(in.u16());
    const auto a2 = static_cast<int16_t>(in.u16());
    const auto a3 = static_cast<int16_t>(in.u16());
    const auto a4 = static_cast<int16_t>(in.u16());
    std::snprintf(dialogue, sizeof dialogue, "%d\n%d\n%d\n%d\n", a1, a2, a3, a4);
    const uint16_t final_key = in.u16();

    fuzz::Host host;
    machine::Machine& m = fuzz::power_on(&host);
    host.wanted_key = [&] { return host.keys_wanted == 1 ? fuzz::Host::kReturn : final_key; };

    fuzz::Command command;
    uint64_t work = 0;
    int16_t first_step = 0;
    host.on_sense = [&](uint32_t n) {
        if (n == 1) {
            first_step = population_step;
        } else {
            // After a pass: every live agent back on the field.
            fuzz::check_settings(first_step);
            fuzz::check_agents(population, true);
            work += fuzz::pass_work();
        }
        work += kStepWork;
        if (command.repeat == 0 && !in.empty()) command = fuzz::next_command(in);
        if (command.repeat == 0 || n > kMaxSteps || work > kBudget) {
            m.keyboard.push(kEsc);
            return;
        }
        --command.repeat;
        if (command.key) {
            work += fuzz::key_work(command.key_data);
            m.keyboard.push(command.key_data);
        }
    };

    int status = 0;
    {
        fuzz::Streams streams(dialogue);
        status = dos_main(0, nullptr);
    }
    if (status != fuzz::final_key_status(final_key)) {
        fuzz::fail("exit status %d after final key %04x", status, final_key);
    }
    fuzz::check_agents(MAX_AGENTS, false);
    m.attach(nullptr);
    return 0;
}

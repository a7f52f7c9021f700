#include "fuzz/first_step.h"

#include <array>
#include <cstdio>
#include <memory>

#include "fuzz/support.h"
#include "pc98/platform.h"
#include "sim/sim.h"

namespace fuzz {

namespace {

struct FirstStep {
    machine::Machine machine;
    StartValues globals;
};

std::unique_ptr<FirstStep> capture(int16_t ratio) {
    auto first = std::make_unique<FirstStep>();
    restore_program_start();
    Host host;
    machine::Machine& m = power_on(&host);
    bool captured = false;
    host.on_sense = [&](uint32_t n) {
        if (n == 1) {
            if (!m.keyboard.empty()) fail("a key waits at the first step");
            first->machine = m;
            add_simulation_globals(first->globals);
            add_display_globals(first->globals);
            captured = true;
        }
        m.keyboard.push(0x001B);  // ESC: the run ends here
    };
    char dialogue[32];
    std::snprintf(dialogue, sizeof dialogue, "2000\n%d\n0\n0\n", ratio);
    int status = 0;
    {
        Streams streams(dialogue);
        status = dos_main(0, nullptr);
    }
    m.attach(nullptr);
    if (!captured || restriction_ratio != ratio) fail("no first step with restriction %d", ratio);
    // ESC, then RETURN as the final key.
    if (status != 255) fail("the capture's run ended with status %d", status);
    return first;
}

}  // namespace

void restore_first_step(int16_t dialogue_ratio) {
    static std::array<std::unique_ptr<FirstStep>, kDialogueRatios> captured;
    if (dialogue_ratio < 1 || dialogue_ratio > kDialogueRatios) fail("dialogue ratio %d", dialogue_ratio);
    auto& first = captured[static_cast<std::size_t>(dialogue_ratio - 1)];
    if (!first) first = capture(dialogue_ratio);
    // The copy holds the capture's host and no trace.
    machine::Machine& m = machine::the_machine();
    m = first->machine;
    m.attach(nullptr);
    m.senses = 0;
    first->globals.restore();
}

}  // namespace fuzz

// A step of an edition's loop run on the virtual machine, for the
// benchmarks: the run as the dialogue leaves it, grown by INS, and a number
// of steps ended by ESC at the chosen key poll.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "machine/machine.h"
#include "pc98/pc98.h"
#include "sim/sim.h"

namespace bench {

constexpr uint16_t kEscKey = 0x001B;
constexpr uint16_t kReturnKey = 0x1C0D;
constexpr unsigned kSeed = 1234;
constexpr uint32_t kWarmUpSteps = 20;  // the outbreak under way before measuring

// No console, no clock; ESC arrives at the chosen key poll.
class BenchHost : public machine::Host {
public:
    uint32_t esc_at = 0;

    void console_write(uint16_t, const uint8_t*, uint16_t) override {}
    void console_cursor(uint8_t, uint8_t) override {}
    void before_sense(uint32_t n) override {
        if (n == esc_at) machine::the_machine().keyboard.push(kEscKey);
    }
    void key_wanted() override { machine::the_machine().keyboard.push(kReturnKey); }
    machine::TimeOfDay time_of_day() override { return {}; }
};

inline BenchHost host;

struct Scenario {
    int16_t population;
    int16_t isolation;
};

// A run as the dialogue leaves it for 2,000 or 5,000 agents (more from
// 5,000 by INS), the store filled, restriction 1, the 160 x 160 field.
inline void start_run(const Scenario& s) {
    machine::Machine& m = machine::the_machine();
    m.attach(&host);
    m.power_on();
    population = s.population < 5000 ? s.population : int16_t{5000};
    population_step = static_cast<int16_t>(population / 50);
    restriction_ratio = 1;
    isolation_on = s.isolation;
    click_on = 0;
    field_width = field_height = 160;
    peak_infected = peak_date = previous_infected = chart_mid = 0;
    economic_loss = 0;
    std::srand(kSeed);
    init_agents();
    while (population < s.population) grow_population();
}

// Runs up to `steps` steps of the edition's loop; the number of passes made,
// fewer when the outbreak ended first.
inline uint32_t run_steps(uint32_t steps) {
    const uint32_t first = machine::the_machine().senses + 1;
    host.esc_at = first + steps;
    run_edition();
    // Every key poll but the last began a step that ended in a pass.
    return machine::the_machine().senses - first;
}

}  // namespace bench

// The simulation's globals: the population store, the settings, the chart's
// counters and buffers, the title.
#include "fuzz/support.h"
#include "sim/sim.h"

namespace fuzz {

void add_simulation_globals(StartValues& s) {
    s.add(agent_state);
    s.add(agent_dx);
    s.add(agent_dy);
    s.add(agent_x);
    s.add(agent_y);
    s.add(population);
    s.add(population_step);
    s.add(restriction_ratio);
    s.add(isolation_on);
    s.add(click_on);
    s.add(field_width);
    s.add(field_height);
    s.add(peak_infected);
    s.add(peak_date);
    s.add(economic_loss);
    s.add(previous_infected);
    s.add(chart_mid);
    s.add(infected_history);
    s.add(status_line);
    s.add(title_text);
}

void restore_program_start() {
    static StartValues start = [] {
        StartValues s;
        add_simulation_globals(s);
        return s;
    }();
    start.restore();
    restore_display_start();
}

}  // namespace fuzz

// The chart step of both editions: census, chart column, status line,
// economic loss and peak, once per step. The editions differ in the scale
// alone (the bar height of a wholly infected population).
#include <cstdio>

#include "pc98/pc98.h"
#include "sim/sim.h"

int16_t peak_infected = 0;
int16_t peak_date = 0;
uint32_t economic_loss = 0;
int16_t previous_infected = 0;
int16_t chart_mid = 0;
int16_t infected_history[CHART_HISTORY_SIZE];
char status_line[STATUS_LINE_SIZE];

// value * scale / population, the product signed 32-bit and divided as an
// unsigned 32-bit number; the low 16 bits. The caller keeps population >= 1.
static int16_t scale_share(int32_t value, int16_t scale) {
    const uint32_t product = static_cast<uint32_t>(value * scale);
    const uint32_t divisor = static_cast<uint32_t>(static_cast<int32_t>(population));
    return wrap16(static_cast<int32_t>(product / divisor));
}

static uint16_t chart_row(int32_t height) {
    // Rows above the picture wrap to high 16-bit values, as on the machine.
    return static_cast<uint16_t>(static_cast<uint32_t>(CHART_BASE_Y - height));
}

uint16_t update_chart_scaled(uint32_t column, int16_t chart_scale) {
    const uint16_t x = static_cast<uint16_t>(column);
    const uint16_t date = static_cast<uint16_t>(column / 3);

    int16_t uninfected = 0;
    int16_t recovered = 0;
    for (int16_t i = 0; i < population; ++i) {
        if (agent_state[i] == STATE_UNINFECTED) ++uninfected;
        if (agent_state[i] == STATE_RECOVERED) ++recovered;
    }
    // With no live agent (the count can only get there by DEL) nothing is
    // infected and nothing is divided by the population.
    int16_t infected = 0;
    int16_t bar_height = 0;
    if (population >= 1) {
        infected = wrap16(population - uninfected - recovered);
        bar_height = scale_share(infected, chart_scale);
        chart_mid = scale_share(static_cast<int32_t>(infected) + previous_infected,
                                static_cast<int16_t>(chart_scale / 2));
    } else {
        chart_mid = 0;
    }

    // The middle column of each date is black.
    const uint16_t colour = column % 3 == 1 ? 0 : agent_state[1];
    for (int16_t j = 0; j < bar_height; ++j) {
        put_pixel_256(x, chart_row(j), colour);
        if (restriction_ratio >= 2) put_pixel_256(x, chart_row(0), CHART_MARK_LOW);
        if (restriction_ratio >= 5) put_pixel_256(x, chart_row(-1), CHART_MARK_HIGH);
    }
    // From the second sweep on, white marks trace the mid height and the bar
    // top over the bars of the sweeps before.
    if (column >= SCREEN_WIDTH) {
        put_pixel_256(x, chart_row(chart_mid), CHART_MARK_WHITE);
        put_pixel_256(x, chart_row(bar_height), CHART_MARK_WHITE);
    }

    infected_history[column % CHART_HISTORY_SIZE] = infected;

    snprintf(status_line, sizeof status_line,
             "%d人中, [青]未感染者=%4d, [赤]感染者=%4d, [緑]回復者=%4d, DATE%4u %7lu",
             population, uninfected, infected, recovered, static_cast<unsigned>(date),
             static_cast<unsigned long>(economic_loss));
    put_text(0, static_cast<int16_t>(text_bottom_row()), ATTR_CYAN, status_line);

    // The loss grows with time and with the restriction; it wraps at 2^32.
    const uint32_t restriction_cost =
        static_cast<uint32_t>(static_cast<int32_t>(restriction_ratio) - 1);
    economic_loss += (column >> 3) * restriction_cost;

    // A tie moves the peak's date to the later step.
    if (infected >= peak_infected) {
        peak_infected = infected;
        peak_date = static_cast<int16_t>(date);
    }
    previous_infected = infected;

    return infected <= 1 ? static_cast<uint16_t>(uninfected) : 0;
}

// The key controls of a running simulation: one key per step, its action on
// the population store, the field or the settings, and the settings texts
// written straight into the text screen over the legend.
#include <cstdio>
#include <cstdlib>

#include "pc98/pc98.h"
#include "sim/sim.h"

namespace {

// PC-98 keyboard scan codes of the keys a run answers to.
constexpr uint16_t SCAN_ESC = 0x00;
constexpr uint16_t SCAN_BS = 0x0E;
constexpr uint16_t SCAN_R = 0x13;
constexpr uint16_t SCAN_I = 0x17;
constexpr uint16_t SCAN_INS = 0x38;
constexpr uint16_t SCAN_DEL = 0x39;
constexpr uint16_t SCAN_UP = 0x3A;
constexpr uint16_t SCAN_LEFT = 0x3B;
constexpr uint16_t SCAN_RIGHT = 0x3C;
constexpr uint16_t SCAN_DOWN = 0x3D;
constexpr uint16_t SCAN_HOME = 0x3E;
constexpr uint16_t SCAN_NUMPAD_SLASH = 0x41;
constexpr uint16_t SCAN_NUMPAD_STAR = 0x45;

constexpr int16_t FIELD_MIN = 20;
constexpr int16_t FIELD_MAX = 1280;
constexpr int16_t FIELD_STEP = 20;

// DEL never leaves the run without a live agent: the census divides by the
// population and every pass runs up to it.
constexpr int16_t POPULATION_MIN = 1;
// The up key stops where the 16-bit ratio would wrap.
constexpr int16_t RESTRICTION_MAX = 32767;

constexpr int16_t MESSAGE_COLUMN = 0;
constexpr int16_t POPULATION_MESSAGE_ROW = 16;
constexpr int16_t AREA_MESSAGE_ROW = 17;

// The longest text is "%d％ down" or "%4d×%4d" (10 bytes); "%2d" of the
// largest ratio is 5.
constexpr int TEXT_BUFFER_SIZE = 16;

// The field size, the isolation choice, the ratio and its percentage, over
// the legend's rows 1, 3 and 6.
void show_settings() {
    char text[TEXT_BUFFER_SIZE];

    std::snprintf(text, sizeof text, "%4d×%4d", field_width, field_height);
    put_text(14, 1, ATTR_WHITE, text);

    // The current choice is coloured, the other word white.
    if (isolation_on != 0) {
        put_text(0, 6, ATTR_RED, "隔離");
        put_text(10, 6, ATTR_WHITE, "解除");
    } else {
        put_text(0, 6, ATTR_WHITE, "隔離");
        put_text(10, 6, ATTR_GREEN, "解除");
    }

    std::snprintf(text, sizeof text, "%2d", restriction_ratio);
    put_text(6, 6, ATTR_WHITE_REVERSE, text);

    if (restriction_ratio > 1) {
        // In 32 bits, so the share stays true past N = 328, where
        // (N - 1) * 100 no longer fits in 16.
        const int32_t share = (int32_t{restriction_ratio} - 1) * 100 / restriction_ratio;
        std::snprintf(text, sizeof text, "%d％ down", static_cast<int>(share));
        put_text(2, 3, ATTR_WHITE, text);
    } else {
        put_text(2, 3, ATTR_WHITE, "[ 平 常 ]");
    }
}

}  // namespace

uint8_t handle_controls() {
    switch (poll_scan_code()) {
    case SCAN_ESC:
        return 255;
    case SCAN_BS:
        swap_uninfected_recovered();
        refresh_directions();
        break;
    case SCAN_R:
        scatter_even_agents();
        break;
    case SCAN_I:
        infect_first_eighth();
        break;
    case SCAN_INS:
        grow_population();
        put_text(MESSAGE_COLUMN, POPULATION_MESSAGE_ROW, ATTR_GREEN, "人口増");
        break;
    case SCAN_DEL:
        shrink_population();
        put_text(MESSAGE_COLUMN, POPULATION_MESSAGE_ROW, ATTR_RED, "人口減");
        break;
    case SCAN_UP:
        if (restriction_ratio >= 1 && restriction_ratio < RESTRICTION_MAX) ++restriction_ratio;
        assign_directions_uninfected();
        break;
    case SCAN_LEFT:
        isolation_on = 1;
        assign_directions();
        break;
    case SCAN_RIGHT:
        isolation_on = 0;
        assign_directions();
        break;
    case SCAN_DOWN:
        if (restriction_ratio >= 2) --restriction_ratio;
        assign_directions_uninfected();
        break;
    case SCAN_HOME:
        clear_vram_256();
        break;
    case SCAN_NUMPAD_SLASH:
        shrink_field();
        put_text(MESSAGE_COLUMN, AREA_MESSAGE_ROW, ATTR_WHITE, "面積縮小");
        refresh_directions();
        break;
    case SCAN_NUMPAD_STAR:
        grow_field();
        put_text(MESSAGE_COLUMN, AREA_MESSAGE_ROW, ATTR_RED, "面積拡大");
        refresh_directions();
        break;
    default:  // KEY_NONE and every key outside the table
        break;
    }
    show_settings();
    return 0;
}

void swap_uninfected_recovered() {
    for (int16_t i = 0; i < population; ++i) {
        if (agent_state[i] == STATE_UNINFECTED) {
            agent_state[i] = STATE_RECOVERED;
        } else if (agent_state[i] == STATE_RECOVERED) {
            agent_state[i] = STATE_UNINFECTED;
        }
    }
}

void shrink_field() {
    if (field_width > FIELD_MIN) field_width = static_cast<int16_t>(field_width - FIELD_STEP);
    if (field_height > FIELD_MIN) field_height = static_cast<int16_t>(field_height - FIELD_STEP);
}

void grow_field() {
    if (field_width < FIELD_MAX) field_width = static_cast<int16_t>(field_width + FIELD_STEP);
    if (field_height < FIELD_MAX) field_height = static_cast<int16_t>(field_height + FIELD_STEP);
}

// Whatever their state, recovered agents included; their steps stay, and no
// click sounds.
void infect_first_eighth() {
    const int16_t count = static_cast<int16_t>(population / 8);
    for (int16_t i = 0; i < count; ++i) agent_state[i] = STATE_NEWLY_INFECTED;
}

// New cells for the even-numbered agents, x drawn before y, then the whole
// field blanked; the step loop draws every live agent again in this step.
void scatter_even_agents() {
    for (int32_t i = 0; i < population; i += 2) {
        agent_x[i] = static_cast<int16_t>(std::rand() % field_width);
        agent_y[i] = static_cast<int16_t>(std::rand() % field_height);
    }
    for (int16_t cy = 0; cy < field_height; ++cy) {
        for (int16_t cx = 0; cx < field_width; ++cx) {
            put_field_dot(static_cast<uint16_t>(cx), static_cast<uint16_t>(cy), 0);
        }
    }
}

// The agents that become live come in uninfected, on the cells and with the
// steps they last had.
void grow_population() {
    for (int16_t i = population; i < MAX_AGENTS; ++i) agent_state[i] = STATE_UNINFECTED;
    // A sum past 32767 shows as an unsigned 16-bit value above it.
    const uint16_t sum = static_cast<uint16_t>(static_cast<uint16_t>(population) +
                                               static_cast<uint16_t>(population_step));
    population = sum > static_cast<uint16_t>(MAX_AGENTS) ? MAX_AGENTS : static_cast<int16_t>(sum);
}

// Every tenth live agent that is infected is cured before the count drops;
// the agents that drop out keep their states, cells and steps, and their
// dots stay on the screen.
void shrink_population() {
    for (int16_t i = 0; i < population; ++i) {
        if (i % 10 == 0 && is_infected(agent_state[i])) agent_state[i] = STATE_UNINFECTED;
    }
    const int32_t rest = int32_t{population} - population_step;
    population = rest < POPULATION_MIN ? POPULATION_MIN : static_cast<int16_t>(rest);
}

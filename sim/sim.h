// The infection simulation: the population store, the settings, the chart
// counters, and the routines of both editions. Plain global state, as the
// programs were written for MS-DOS.
#pragma once

#include <cstdint>

// A 16-bit result of wider arithmetic, wrapped as the 8086 would.
inline int16_t wrap16(int32_t value) {
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(value)));
}

// ---- Population store ---------------------------------------------------------

constexpr int16_t MAX_AGENTS = 32767;

constexpr uint8_t STATE_UNINFECTED = 128;
constexpr uint8_t STATE_NEWLY_INFECTED = 127;
constexpr uint8_t STATE_RECOVERED = 1;

extern uint8_t agent_state[MAX_AGENTS];
extern int16_t agent_dx[MAX_AGENTS];
extern int16_t agent_dy[MAX_AGENTS];
extern int16_t agent_x[MAX_AGENTS];
extern int16_t agent_y[MAX_AGENTS];

// ---- Settings and field size ----------------------------------------------------

extern int16_t population;
extern int16_t population_step;
extern int16_t restriction_ratio;
extern int16_t isolation_on;
extern int16_t click_on;
extern int16_t field_width;
extern int16_t field_height;

// ---- Chart, status line and economic loss -----------------------------------------

constexpr int16_t CHART_BASE_Y = 456;
constexpr int16_t CHART_GUIDE_Y = 416;
constexpr uint16_t CHART_HISTORY_SIZE = 32768;
constexpr uint16_t STATUS_LINE_SIZE = 128;
// Bar height in pixels of a wholly infected population, per edition.
constexpr int16_t CHART_SCALE_STRAIGHT = 480;
constexpr int16_t CHART_SCALE_RANDOM_WALK = 800;
constexpr uint16_t CHART_MARK_LOW = 85;    // base row, restriction 2 and up
constexpr uint16_t CHART_MARK_HIGH = 127;  // the row under it, restriction 5 and up
constexpr uint16_t CHART_MARK_WHITE = 255;

extern int16_t peak_infected;
extern int16_t peak_date;
extern uint32_t economic_loss;
extern int16_t previous_infected;
extern int16_t chart_mid;
extern int16_t infected_history[CHART_HISTORY_SIZE];
extern char status_line[STATUS_LINE_SIZE];

// ---- Main, dialogue and legend (both editions) -------------------------------------

constexpr uint16_t TITLE_LENGTH = 70;
constexpr uint16_t TITLE_CUT = 40;        // the legend shows only this much
constexpr uint16_t ANSWER_LINE_SIZE = 82;  // 81 characters and the NUL

extern char title_text[TITLE_LENGTH + 1];
int16_t sim_main();  // the program's main: 16-bit result, see dos_main
void print_legend();

// The dialogue, steps that sim_main takes before the start key.
int16_t parse_answer(const char* line);  // decimal, low 16 bits
int16_t read_answer(char* line);         // one line of standard input, converted
void compose_title();                    // the whole 70-byte title_text
void run_dialogue();                     // title, four questions, parameter line
void print_screen_test_message(uint16_t code);  // the refusal of the code

// ---- Population store and initialisation -------------------------------------------

void pick_direction(int16_t i);
int16_t agent_may_move(int16_t i);  // the moves rule: 1 or 0
void seed_infected_agent(int16_t i);
void init_agents();

// ---- Step loop, contact test ------------------------------------------------------

int16_t test_contact(int16_t i);
int16_t is_infected(uint8_t state);  // neither uninfected nor recovered

// The chart step of both editions; they differ only in the scale.
uint16_t update_chart_scaled(uint32_t column, int16_t chart_scale);

// ---- Key controls and settings display ---------------------------------------------

uint8_t handle_controls();
void swap_uninfected_recovered();
void shrink_field();
void grow_field();
void infect_first_eighth();
void scatter_even_agents();
void grow_population();
void shrink_population();

// ---- Direction rules --------------------------------------------------------------

void assign_directions();
void assign_directions_uninfected();
void refresh_directions();

// ---- State palette ------------------------------------------------------------------

void set_palette_ramps();
void set_state_colours();

// ---- What each edition brings ---------------------------------------------------------
// Exactly one edition is linked into a program.

// The 13-byte tag inside the title line.
extern const char EDITION_TAG[14];
// The edition's step loop (run_simulation or run_simulation_random_walk).
int16_t run_edition();
// Whether the first pass of assign_directions_uninfected visits agent i.
int16_t first_pass_visits(int16_t i);

// Straight-line edition.
int16_t run_simulation();
void update_straight_agent(int16_t i);  // one agent's part of a pass
uint16_t update_chart(uint32_t column);

// Random-walk edition.
int16_t run_simulation_random_walk();
void update_random_walk_agent(int16_t i);  // one agent's part of a pass
uint16_t update_chart_random_walk(uint32_t column);

// The PC-98 display and input layer: the 256-colour screen mode, banked
// graphics memory and palette, the text screen, the keyboard, the beeper,
// console output, the time of day and the machine flags.
#pragma once

#include <cstdint>

// ---- 256-colour screen mode ----------------------------------------------

// Screen test results: the code of the first test that fails.
constexpr uint16_t GFX_ERR_HIRES = 8;
constexpr uint16_t GFX_ERR_H98_NORMAL = 16;
constexpr uint16_t GFX_ERR_ONLY_8_COLORS = 1;
constexpr uint16_t GFX_ERR_NO_GRCG = 2;
constexpr uint16_t GFX_ERR_NO_256 = 4;

constexpr uint16_t BIOS_WORK_SEGMENT = 0x0000;
constexpr uint16_t DOS_WORK_SEGMENT = 0x0060;
constexpr uint16_t PEGC_REGISTER_SEGMENT = 0xE000;
constexpr uint16_t VRAM_WINDOW_SEGMENT = 0xA800;

uint16_t enter_256_color_mode();
uint16_t wait_key_and_leave_256();
uint16_t leave_256_color_mode(uint16_t key_data);
void show_graphics_screen();

// ---- Banked graphics memory and palette ----------------------------------

constexpr uint16_t SCREEN_WIDTH = 640;
constexpr uint16_t SCREEN_HEIGHT = 480;
constexpr uint32_t VRAM_BANK_SIZE = 32768;
constexpr uint16_t VRAM_BANK_COUNT = 10;
constexpr uint16_t PEGC_BANK_REGISTER = 0x0004;
constexpr int16_t FIELD_ORIGIN_X = 318;

void set_palette_entry(uint16_t index, uint16_t blue, uint16_t red, uint16_t green);
void reset_palette_entry_0();
uint16_t clear_vram_256();
void put_pixel_256(uint16_t x, uint16_t y, uint16_t colour);
uint16_t get_pixel_256(uint16_t x, uint16_t y);
void put_field_dot(uint16_t cx, uint16_t cy, uint16_t colour);

// ---- Text screen ----------------------------------------------------------

constexpr uint16_t TEXT_COLUMNS = 80;
constexpr uint16_t TEXT_ATTRIBUTE_OFFSET = 0x2000;

constexpr uint16_t ATTR_WHITE = 0xE1;
constexpr uint16_t ATTR_GREEN = 0x81;
constexpr uint16_t ATTR_RED = 0x41;
constexpr uint16_t ATTR_CYAN = 0xA1;
constexpr uint16_t ATTR_WHITE_REVERSE = 0xE5;

// The text may lie anywhere in the program's memory.
uint16_t put_text(int16_t column, int16_t row, uint16_t attribute, const char* text);
void fill_text_screen(uint16_t cell);
uint16_t text_bottom_row();
void clear_text_screen();
void set_text_cursor(uint16_t column, uint16_t row);

// put_text's inner routines. A cell address is a far address: the segment
// in the high word, the offset in the low word.
uint16_t text_vram_segment();
uint32_t text_cell_address(int16_t column, int16_t row);
uint16_t put_text_cells(const char* text, uint16_t count, uint32_t cell_address,
                        uint16_t attribute);

// ---- Keyboard ---------------------------------------------------------------

constexpr uint16_t KEY_NONE = 0xFF;

uint16_t poll_scan_code();
uint16_t flush_and_wait_key();
uint16_t wait_key_raw();
uint16_t flush_and_wait_key_echo();
uint16_t poll_console_char();

// ---- Beeper -----------------------------------------------------------------

void beep(uint16_t divisor, uint16_t duration);
uint16_t is_hires_mode();

// ---- Console output, time and machine flags ---------------------------------

extern uint16_t last_dos_error;

// The buffer is a far address; here, an address of the program's memory.
int16_t write_to_handle(uint16_t handle, const void* buffer, uint16_t count);
int16_t write_err_text(const char* text);
int16_t write_err_char(uint16_t character);
uint16_t get_time_seed();
uint16_t read_bios_flag_054d();

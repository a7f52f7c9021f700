// The main program of both simulation editions: the dialogue, the set-up of
// the 256-colour picture, the run, the summary and the final key.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pc98/pc98.h"
#include "sim/sim.h"

// ---- Texts (Shift-JIS once compiled) ------------------------------------------

static const char TITLE_HEAD[] = "FEVERGRID 感染ｼﾐｭﾚｰｼｮﾝ V3 ";
static const char TITLE_TAIL[] = "  （PC-9821ｸﾞﾗﾌｨｯｸﾃﾞﾓﾝｽﾄﾚｰｼｮﾝ）";
static_assert(sizeof(TITLE_HEAD) - 1 == 26, "title head is 26 bytes");
static_assert(sizeof(TITLE_TAIL) - 1 == 31, "title tail is 31 bytes");
static_assert(sizeof(TITLE_HEAD) - 1 + sizeof(EDITION_TAG) - 1 + sizeof(TITLE_TAIL) - 1 ==
                  TITLE_LENGTH,
              "the title is 70 bytes");

static const char PROMPT_POPULATION[] = "人口（ドットの数）を2000前後の値で入力してください==>";
static const char PROMPT_RESTRICTION[] =
    "行動制限をしない人の割合を、何人に１人かの数値（1は全員）で指定して下さい==>";
static const char PROMPT_ISOLATION[] =
    "感染後に行動制限せず野放しにする:0 , 行動を制限する:1  どちらか選択==>";
static const char PROMPT_CLICK[] = "感染発生時にクリック音を鳴らさない:0 , 鳴らす:1  どちらか選択==>";
static const char MSG_START[] = "開始するにはどれかのキーを押して下さい.\r\n";

static const char MSG_HIRES_MODE[] = "ハイレゾリューションモードでは実行できません.\r\n";
static const char MSG_H98_NORMAL_MODE[] = "Ｈ９８ノーマルモードでは実行できません.";
static const char MSG_ONLY_8_COLORS[] =
    "標準８色モードしか装備されていない機種では実行できません.\r\n";
static const char MSG_NO_GRAPHIC_CHARGER[] =
    "Graphic Chargerが装備されていない機種では実行できません.\r\n";
static const char MSG_NO_256_SCREEN[] = "PC-9821 640×480 256色グラフィック画面は使用できません.\r\n";
static const char MSG_256_SCREEN_OK[] = "PC-9821 640×480 256色ｸﾞﾗﾌｨｯｸ画面が使用できます.\r\n";

// ---- Dialogue -------------------------------------------------------------------

char title_text[TITLE_LENGTH + 1];

void compose_title() {
    strcpy(title_text, TITLE_HEAD);
    strcat(title_text, EDITION_TAG);
    strcat(title_text, TITLE_TAIL);
}

int16_t parse_answer(const char* line) {
    while (*line == ' ' || *line == '\t') ++line;
    const bool negative = *line == '-';
    if (*line == '+' || *line == '-') ++line;
    uint32_t value = 0;  // wraps, as the runtime's 32-bit conversion does
    while (*line >= '0' && *line <= '9') {
        value = value * 10u + static_cast<uint32_t>(*line - '0');
        ++line;
    }
    if (negative) value = 0u - value;
    return static_cast<int16_t>(static_cast<uint16_t>(value));
}

int16_t read_answer(char* line) {
    // fgets puts its NUL into the last byte only when the line filled the
    // buffer; the mark there tells that apart even when the line holds NUL
    // bytes, which end the text early.
    constexpr size_t LAST = ANSWER_LINE_SIZE - 1;
    line[LAST] = '\1';
    if (fgets(line, ANSWER_LINE_SIZE, stdin) == nullptr) {
        line[0] = '\0';  // an ended or failed input reads as an empty line
    } else if (line[LAST] == '\0' && line[LAST - 1] != '\n') {
        // The line is longer than the buffer: the rest of it is dropped, so
        // that it is not taken for the next answer.
        int c = getchar();
        while (c != '\n' && c != EOF) c = getchar();
    }
    const size_t length = strlen(line);
    if (length > 0 && line[length - 1] == '\n') line[length - 1] = '\0';
    const size_t kept = strlen(line);
    if (kept > 0 && line[kept - 1] == '\r') line[kept - 1] = '\0';
    return parse_answer(line);
}

static int16_t ask(const char* prompt, char* line) {
    fprintf(stderr, "%s", prompt);
    return read_answer(line);
}

void run_dialogue() {
    char answer_line[ANSWER_LINE_SIZE];

    compose_title();
    fprintf(stderr, "%s\r\n", title_text);
    field_width = 160;
    field_height = 160;

    population = ask(PROMPT_POPULATION, answer_line);
    if (population < 500 || population > 5000) {
        population = 2000;
        fprintf(stderr, "%d\r\n", population);
    }
    population_step = static_cast<int16_t>(population / 50);

    restriction_ratio = ask(PROMPT_RESTRICTION, answer_line);
    if (restriction_ratio < 1) {
        restriction_ratio = 1;
        fprintf(stderr, "%d\r\n", restriction_ratio);
    }
    if (restriction_ratio > 25) {
        restriction_ratio = 25;
        fprintf(stderr, "%d\r\n", restriction_ratio);
    }

    // Any non-zero answer, a negative one too, switches the option on.
    isolation_on = ask(PROMPT_ISOLATION, answer_line);
    if (isolation_on > 1) isolation_on = 1;
    click_on = ask(PROMPT_CLICK, answer_line);
    if (click_on > 1) click_on = 1;

    fprintf(stderr, "Population=[%d], Width=[%d], Height=[%d] \r\n", population, field_width,
            field_height);
}

// Any code the table does not know reads as a missing 256-colour screen.
void print_screen_test_message(uint16_t code) {
    const char* message = MSG_NO_256_SCREEN;
    switch (code) {
    case GFX_ERR_HIRES: message = MSG_HIRES_MODE; break;
    case GFX_ERR_H98_NORMAL: message = MSG_H98_NORMAL_MODE; break;
    case GFX_ERR_ONLY_8_COLORS: message = MSG_ONLY_8_COLORS; break;
    case GFX_ERR_NO_GRCG: message = MSG_NO_GRAPHIC_CHARGER; break;
    default: break;
    }
    fprintf(stderr, "%s", message);
}

// ---- Legend ---------------------------------------------------------------------

void print_legend() {
    fprintf(stderr, "%s\r\n", title_text);
    fprintf(stderr, "人口＝%d人, %4d×%4d\r\n", population, field_width, field_height);
    fprintf(stderr, "行動の制限\r\n");
    fprintf(stderr, "\r\n");
    fprintf(stderr, "　　制限厳      \r\n");
    fprintf(stderr, "  　　↑        \r\n");
    fprintf(stderr, "隔離←　→解除  \r\n");
    fprintf(stderr, "  　　↓        \r\n");
    fprintf(stderr, "　　制限緩      \r\n");
}

// ---- Picture set-up -------------------------------------------------------------

constexpr uint16_t COLOUR_WHITE = 255;
constexpr uint16_t END_TONE_DIVISOR = 1229;
constexpr uint16_t END_TONE_DURATION = 1000;

static void draw_row(uint16_t y, uint16_t x_first, uint16_t x_last, uint16_t colour) {
    for (uint32_t x = x_first; x <= x_last; ++x) put_pixel_256(static_cast<uint16_t>(x), y, colour);
}

static void draw_column(uint16_t x, uint16_t y_first, uint16_t y_last, uint16_t colour) {
    for (uint32_t y = y_first; y <= y_last; ++y) put_pixel_256(x, static_cast<uint16_t>(y), colour);
}

// The field frame, around the cells of the field as it is now; it is drawn
// once and keeps this size.
static void draw_frame() {
    const uint16_t left = static_cast<uint16_t>(FIELD_ORIGIN_X);
    const uint16_t right = static_cast<uint16_t>(FIELD_ORIGIN_X + 2 * field_width + 1);
    const uint16_t bottom = static_cast<uint16_t>(2 * field_height + 1);
    draw_row(0, left, right, COLOUR_WHITE);
    draw_row(bottom, left, right, COLOUR_WHITE);
    draw_column(left, 0, bottom, COLOUR_WHITE);
    draw_column(right, 0, bottom, COLOUR_WHITE);
}

static void draw_chart_lines() {
    draw_row(static_cast<uint16_t>(CHART_GUIDE_Y), 0, SCREEN_WIDTH - 1, STATE_UNINFECTED);
    draw_row(static_cast<uint16_t>(CHART_BASE_Y), 0, SCREEN_WIDTH - 1, STATE_UNINFECTED);
}

// ---- Main ------------------------------------------------------------------------

int16_t sim_main() {
    run_dialogue();
    write_err_text(MSG_START);
    flush_and_wait_key();
    fill_text_screen(0x00E1);  // every cell hidden: attribute 00h

    const uint16_t code = enter_256_color_mode();
    if (code != 0) {
        print_screen_test_message(code);
        return 1;
    }
    write_err_text(MSG_256_SCREEN_OK);
    title_text[TITLE_CUT] = '\0';

    set_palette_ramps();
    set_state_colours();
    clear_vram_256();
    draw_frame();
    srand(get_time_seed());
    init_agents();
    fprintf(stderr, "\x1b[2J");
    draw_chart_lines();
    print_legend();

    run_edition();

    beep(END_TONE_DIVISOR, END_TONE_DURATION);
    fprintf(stderr, "\r\n");
    fprintf(stderr, "最大の感染者数＝%u（%d日目）\r\n",
            static_cast<unsigned>(static_cast<uint16_t>(peak_infected)), peak_date);
    fprintf(stderr, "経済的損失＝%lu\r\n\r\n", static_cast<unsigned long>(economic_loss));
    fprintf(stderr, "どれかのキーを押すと終了します.\r\n");
    fprintf(stderr, "（HOMEｷｰで画面消去終了）.\r\n");
    return static_cast<int16_t>(wait_key_and_leave_256());
}

// The exit status is the result's low byte; a result of 0 (RETURN) ends
// with 255.
int dos_main(int /*argc*/, char** /*argv*/) {
    const int16_t result = sim_main();
    if (result == 0) return 255;
    return static_cast<uint8_t>(static_cast<uint16_t>(result));
}

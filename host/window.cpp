#include "host/window.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "host/console_streams.h"
#include "host/messages.h"
#include "host/render.h"
#include "host/window_audio.h"
#include "host/window_keys.h"
#include "host/window_pacing.h"
#include "machine/text_screen.h"

namespace host {

namespace {

constexpr int kWidth = 640;
constexpr int kTallest = 480;
constexpr int kPowerOnHeight = 400;
constexpr uint64_t kNsPerMs = 1000000;
constexpr uint64_t kPresentNs = 1000000000 / 60;  // the display's rate
constexpr uint64_t kPollNs = 4 * kNsPerMs;         // unthrottled: the host's events this often
constexpr uint64_t kIdleWaitNs = 100 * kNsPerMs;   // longest sleep of a wait for a key
constexpr std::size_t kLongestLine = 80;
constexpr uint32_t kDrainMs = 1500;
constexpr uint8_t kCharReturn = 0x0D;
constexpr uint8_t kCharBackspace = 0x08;

uint64_t now_ns() {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

// SDL's messages go to the host's standard error itself, never through the
// console device (they may come from SDL's own threads).
void log_to_stderr(void* userdata, int /*category*/, SDL_LogPriority /*priority*/, const char* message) {
    dprintf(STDERR_FILENO, "%s: SDL: %s\n", static_cast<const char*>(userdata), message);
}

// The offscreen and dummy drivers show nothing; SDL falls back on them when
// there is no display, and then a run must go headless unless they were asked for.
bool shows_nothing_unasked(const char* driver) {
    if (driver == nullptr) return true;
    if (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0) return false;
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    return asked == nullptr || std::strstr(asked, driver) == nullptr;
}

// What libraries write straight onto standard error while a display or a
// sound device is looked for (libwayland on XDG_RUNTIME_DIR, alsa-lib on a
// missing card) is held back: let through when the device is there, dropped
// when it is not, where one line of ours says what that means for the run.
class HeldStderr {
public:
    HeldStderr() {
        std::fflush(stderr);
        held_ = std::tmpfile();
        // With no standard error open the file would take its place: nothing to hold.
        if (held_ != nullptr && fileno(held_) <= STDERR_FILENO) give_back();
        saved_ = held_ != nullptr ? fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0) : -1;
        if (saved_ < 0 || dup2(fileno(held_), STDERR_FILENO) < 0) give_back();
    }
    ~HeldStderr() { release(false); }
    HeldStderr(const HeldStderr&) = delete;
    HeldStderr& operator=(const HeldStderr&) = delete;

    // Standard error back as it was, with what was held when pass is true.
    void release(bool pass) {
        if (saved_ < 0) return;
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        if (pass) {
            std::rewind(held_);
            char buf[4096];
            std::size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, held_)) > 0) {
                if (write(STDERR_FILENO, buf, n) < 0) break;
            }
        }
        give_back();
    }

private:
    void give_back() {
        if (saved_ >= 0) close(saved_);
        saved_ = -1;
        if (held_ != nullptr) std::fclose(held_);
        held_ = nullptr;
    }

    FILE* held_ = nullptr;
    int saved_ = -1;
};

using KeySink = std::function<void(uint16_t key_data)>;

class Window final : public Frontend {
public:
    Window(std::string program_name, std::optional<uint32_t> speed, bool dialogue_in_window)
        : program_(std::move(program_name)), pacing_(speed), dialogue_in_window_(dialogue_in_window) {}
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // False with no window, why_not saying what was missing.
    bool open(std::string& why_not);
    // False with no display that shows anything; display_found says whether
    // there was one (and the window could not be made on it).
    bool open_video(bool& display_found);

    void start(machine::Machine& m) override;
    void on_sense(machine::Machine& m, uint32_t n) override;
    bool wait_key(machine::Machine& m) override;
    bool read_line(machine::Machine& m, std::string& line, bool& eof) override;
    void beeper_changed(bool on, uint16_t divisor, uint64_t virtual_ns) override;
    void console_written() override;
    void finish(machine::Machine& m) override;

private:
    void handle(const SDL_Event& e, const KeySink& key);
    void hotkey(SDL_Scancode scancode);
    void poll_events(const KeySink& key);
    // Sleeps until an event comes or the moment is reached (at most kIdleWaitNs).
    void wait_events(uint64_t until_ns, const KeySink& key);
    void stop_if_closed() const;
    void present(const machine::Machine& m);
    void present_if_due(const machine::Machine& m);
    void fit_to(int height);
    void draw_cursor();

    std::string program_;
    Pacing pacing_;
    bool dialogue_in_window_;
    Beeper beeper_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int texture_height_ = 0;
    int scale_ = 1;
    Picture picture_;
    machine::Machine* machine_ = nullptr;
    bool video_ = false;
    bool closed_ = false;
    bool dirty_ = false;   // the host asked for the picture again (exposed, resized)
    uint64_t last_present_ns_ = 0;
    uint64_t last_poll_ns_ = 0;
    bool show_cursor_ = false;   // while a line is typed: the console's cursor
    SDL_LogOutputFunction saved_log_ = nullptr;
    void* saved_log_data_ = nullptr;
};

Window::~Window() {
    beeper_.close();
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
    SDL_LogSetOutputFunction(saved_log_, saved_log_data_);
}

bool Window::open(std::string& why_not) {
    SDL_LogGetOutputFunction(&saved_log_, &saved_log_data_);
    SDL_LogSetOutputFunction(log_to_stderr, program_.data());
    // The host takes SIGINT, SIGTERM and SIGHUP itself, to name them when they stop a run.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    bool display_found = false;
    bool opened = false;
    {
        HeldStderr held;
        opened = open_video(display_found);
        held.release(display_found);
    }
    if (!opened) {
        why_not = display_found ? "cannot open a window (" + std::string(SDL_GetError()) + ")" : "no display";
        return false;
    }
    bool sound = false;
    {
        HeldStderr held;
        sound = beeper_.open();
        held.release(sound);
    }
    if (!sound) tell(program_, "no sound device: the run is silent");
    load_font();
    return true;
}

bool Window::open_video(bool& display_found) {
    display_found = false;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    video_ = true;
    if (shows_nothing_unasked(SDL_GetCurrentVideoDriver())) return false;
    display_found = true;

    // The largest whole scale at which the 640x480 picture fits the desktop.
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        scale_ = std::max(1, std::min(usable.w / kWidth, usable.h / kTallest));
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    window_ = SDL_CreateWindow(pacing_.title(program_).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               kWidth * scale_, kPowerOnHeight * scale_, SDL_WINDOW_RESIZABLE);
    if (window_ == nullptr) return false;
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (renderer_ == nullptr) return false;
    SDL_RenderSetIntegerScale(renderer_, SDL_TRUE);
    // Keys come as key presses, by their place, as the PC-98 keyboard sends them.
    SDL_StopTextInput();
    return true;
}

void Window::fit_to(int height) {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING, kWidth, height);
    texture_height_ = height;
    SDL_RenderSetLogicalSize(renderer_, kWidth, height);
    SDL_SetWindowSize(window_, kWidth * scale_, height * scale_);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

void Window::present(const machine::Machine& m) {
    render_display(m, picture_);
    if (picture_.height != texture_height_) fit_to(picture_.height);
    if (texture_ != nullptr) SDL_UpdateTexture(texture_, nullptr, picture_.rgb.data(), picture_.width * 3);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (texture_ != nullptr) SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    if (show_cursor_) draw_cursor();
    SDL_RenderPresent(renderer_);
    last_present_ns_ = now_ns();
    dirty_ = false;
}

// An underline in the console's cursor cell, as MS-DOS shows where a typed
// character goes. Not part of the picture a screenshot keeps.
void Window::draw_cursor() {
    const Console* console = active_console();
    if (console == nullptr) return;
    constexpr int kWide = machine::kTextCellWidth;
    constexpr int kHigh = machine::kTextCellHeight;
    SDL_Rect bar{console->column() * kWide, console->row() * kHigh + kHigh - 2, kWide, 2};
    SDL_SetRenderDrawColor(renderer_, 255, 255, 255, 255);
    SDL_RenderFillRect(renderer_, &bar);
}

void Window::present_if_due(const machine::Machine& m) {
    if (dirty_ || now_ns() - last_present_ns_ >= kPresentNs) present(m);
}

void Window::stop_if_closed() const {
    if (auto stop = signal_stop()) throw *stop;
    if (closed_) throw ProgramStopped{kWindowClosedStatus, "the window was closed: program stopped"};
}

void Window::hotkey(SDL_Scancode scancode) {
    switch (scancode) {
    case SDL_SCANCODE_F10: pacing_.toggle_unthrottled(); break;
    case SDL_SCANCODE_F11: pacing_.slower(); break;
    case SDL_SCANCODE_F12: pacing_.faster(); break;
    case SDL_SCANCODE_PAUSE: pacing_.toggle_pause(); break;
    default: return;
    }
    SDL_SetWindowTitle(window_, pacing_.title(program_).c_str());
}

void Window::handle(const SDL_Event& e, const KeySink& key) {
    switch (e.type) {
    case SDL_QUIT: closed_ = true; break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) closed_ = true;
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            dirty_ = true;
        }
        break;
    case SDL_KEYDOWN: {
        SDL_Scancode sc = e.key.keysym.scancode;
        if (sc == SDL_SCANCODE_F10 || sc == SDL_SCANCODE_F11 || sc == SDL_SCANCODE_F12 || sc == SDL_SCANCODE_PAUSE) {
            // The toggles do not repeat; slower and faster do.
            if (e.key.repeat == 0 || sc == SDL_SCANCODE_F11 || sc == SDL_SCANCODE_F12) hotkey(sc);
            break;
        }
        bool shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
        // A held key repeats as the keyboard's own repeat would.
        if (auto data = board_key(sc, shift)) key(*data);
        break;
    }
    default: break;
    }
}

void Window::poll_events(const KeySink& key) {
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) handle(e, key);
    last_poll_ns_ = now_ns();
}

void Window::wait_events(uint64_t until_ns, const KeySink& key) {
    uint64_t now = now_ns();
    uint64_t left = until_ns > now ? std::min(until_ns - now, kIdleWaitNs) : 0;
    SDL_Event e;
    if (left >= kNsPerMs) {
        if (SDL_WaitEventTimeout(&e, static_cast<int>(left / kNsPerMs)) != 0) handle(e, key);
    } else if (left > 0) {
        std::this_thread::sleep_for(std::chrono::nanoseconds(left));
    }
    poll_events(key);
}

void Window::start(machine::Machine& m) {
    machine_ = &m;
    poll_events([&](uint16_t k) { m.keyboard.push(k); });
    present(m);
}

void Window::on_sense(machine::Machine& m, uint32_t /*n*/) {
    KeySink push = [&](uint16_t k) { m.keyboard.push(k); };
    // The steps so far are drawn: show them before waiting for the next.
    present_if_due(m);
    if (now_ns() - last_poll_ns_ >= kPollNs) poll_events(push);
    stop_if_closed();
    if (pacing_.paused()) {
        present(m);
        while (pacing_.paused()) {
            wait_events(now_ns() + kIdleWaitNs, push);
            stop_if_closed();
            if (dirty_) present(m);
        }
    }
    if (pacing_.speed() == 0) return;
    uint64_t due = pacing_.next_sense_at(now_ns());
    while (pacing_.speed() != 0 && !pacing_.paused() && now_ns() < due) {
        wait_events(due, push);
        stop_if_closed();
        if (dirty_) present(m);
    }
}

bool Window::wait_key(machine::Machine& m) {
    bool given = false;
    KeySink push = [&](uint16_t k) { given = m.keyboard.push(k) || given; };
    present(m);
    poll_events(push);
    while (!given) {
        stop_if_closed();
        wait_events(now_ns() + kIdleWaitNs, push);
        if (dirty_) present(m);
    }
    stop_if_closed();
    pacing_.restart();
    return true;
}

bool Window::read_line(machine::Machine& m, std::string& line, bool& eof) {
    if (!dialogue_in_window_) return false;
    Console* console = active_console();
    auto echo = [&](std::string_view text) {
        if (console != nullptr) console->echo(text);
    };
    // Where each typed character was drawn, so that backspace can take it
    // back; a row that scrolls away is out of reach of the screen.
    struct Cell {
        int column;
        int row;
    };
    std::vector<Cell> cells;
    line.clear();
    eof = false;
    bool done = false;
    KeySink type = [&](uint16_t key_data) {
        if (done) {
            m.keyboard.push(key_data);  // typed ahead: waits in the key buffer as on the machine
            return;
        }
        auto c = static_cast<uint8_t>(key_data & 0xFF);
        if (c == kCharReturn) {
            echo("\r\n");
            done = true;
        } else if (c == kCharBackspace) {
            if (line.empty()) return;
            line.pop_back();
            Cell cell = cells.back();
            cells.pop_back();
            if (console != nullptr && cell.row >= 0) {
                console->set_cursor(static_cast<uint8_t>(cell.column), static_cast<uint8_t>(cell.row));
                echo("\x1b[K");
            }
        } else if (c >= 0x20 && c < 0x7F && line.size() < kLongestLine) {
            line += static_cast<char>(c);
            Cell cell{console != nullptr ? console->column() : 0, console != nullptr ? console->row() : 0};
            cells.push_back(cell);
            echo(std::string_view(&line.back(), 1));
            // A character in the last column of the last row scrolls the screen.
            if (console != nullptr && cell.column == machine::kTextColumns - 1 && console->row() == cell.row) {
                for (Cell& earlier : cells) --earlier.row;
            }
        }
        dirty_ = true;
    };
    // DOS's line input reads the BIOS key buffer: keys typed ahead come first.
    while (!done && !m.keyboard.empty()) type(m.keyboard.pop());
    show_cursor_ = true;
    struct HideCursor {
        bool& shown;
        ~HideCursor() { shown = false; }
    } hide{show_cursor_};
    present(m);
    poll_events(type);
    while (!done) {
        stop_if_closed();
        if (dirty_) present(m);
        wait_events(now_ns() + kIdleWaitNs, type);
    }
    stop_if_closed();
    show_cursor_ = false;
    present(m);
    // The host's standard error keeps the whole dialogue, answers too.
    std::fprintf(stderr, "%s\n", line.c_str());
    pacing_.restart();
    return true;
}

void Window::beeper_changed(bool on, uint16_t divisor, uint64_t virtual_ns) {
    beeper_.changed(on, divisor, virtual_ns);
}

void Window::console_written() {
    if (machine_ == nullptr) return;
    machine::Machine& m = *machine_;
    // Keys typed meanwhile enter the key buffer, as the keyboard's interrupt would put them.
    if (now_ns() - last_poll_ns_ >= kPollNs) poll_events([&](uint16_t k) { m.keyboard.push(k); });
    present_if_due(m);
}

void Window::finish(machine::Machine& m) {
    beeper_.stop(m.timer.virtual_ns);
    if (closed_ || signal_stop()) return;
    present(m);
    // The last tone (the end tone) is heard out before the window goes.
    beeper_.drain(kDrainMs);
}

}  // namespace

std::unique_ptr<Frontend> open_window(const Options& options, const char* program_name, bool dialogue_in_window) {
    auto window = std::make_unique<Window>(program_name, options.speed, dialogue_in_window);
    std::string why_not;
    if (window->open(why_not)) return window;
    std::string picture = options.screenshot_file.empty()
                              ? "--screenshot FILE saves a picture of the end"
                              : "the picture of the end goes to " + options.screenshot_file;
    tell(program_name, why_not + ": running headless (" + picture + ")");
    return nullptr;
}

std::unique_ptr<Frontend> open_window(const Options& options, const char* program_name) {
    return open_window(options, program_name, isatty(STDIN_FILENO) != 0);
}

}  // namespace host

/*
 * Writes the machine's graphics memory, palette, text memory and display settings into four files
 * of one directory. The palette, text memory and settings are gathered first, then the files are
 * written one after another. Errors travel as text, an empty string meaning success, and the first
 * failure stops the writes that follow, leaving earlier files in place.
 */
#include "host/dump.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace host {

namespace {

// digits is a least width: 31h with 4 gives 0031, while a longer value is not cut.
std::string hex(unsigned value, int digits) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*x", digits, value);
    return buf;
}

const char* on_off(bool on) { return on ? "on" : "off"; }

std::string write_file(const std::filesystem::path& path, const uint8_t* data, std::size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return "cannot write " + path.string() + ": " + std::strerror(errno);
    bool ok = std::fwrite(data, 1, size, f) == size;
    // Buffered bytes may reach the disk only at the close, so a full disk can show up here first.
    if (std::fclose(f) != 0) ok = false;
    if (!ok) return "cannot write " + path.string() + ": " + std::strerror(errno);
    return {};
}

}  // namespace

std::string display_text(const machine::Machine& m) {
    const machine::Display& d = m.display;
    std::string t;
    t += "mode_ax=" + hex(d.mode_ax, 4) + "\n";
    t += "mode_bx=" + hex(d.mode_bx, 4) + "\n";
    t += std::string("colors=") + (d.colors_256 ? "256" : "16") + "\n";
    t += std::string("graphics_display=") + on_off(d.graphics_on) + "\n";
    t += std::string("text_display=") + on_off(d.text_on) + "\n";
    t += "display_area=" + (d.display_area ? hex(*d.display_area, 2) : std::string("none")) + "\n";
    // Reduced to the 16 banks: 13h prints as 3.
    t += "bank=" + std::to_string(m.memory.pegc.bank & 0x0F) + "\n";
    t += "counter1=" + std::to_string(m.timer.counter1) + "\n";
    t += std::string("beeper=") + on_off(m.timer.beeper_on) + "\n";
    return t;
}

std::string write_dump(const machine::Machine& m, const std::string& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // ec is tested, not the return value, which is also false when the directory already exists.
    if (ec) return "cannot create dump directory " + dir + ": " + ec.message();
    std::filesystem::path base(dir);

    std::vector<uint8_t> palette;
    palette.reserve(768);
    // Entry n starts at byte 3n, so entry 2 fills bytes 6 to 8.
    for (const machine::PaletteEntry& p : m.display.palette) {
        palette.push_back(p.red);
        palette.push_back(p.green);
        palette.push_back(p.blue);
    }
    std::vector<uint8_t> tvram(machine::kTextMemorySize);
    for (uint32_t i = 0; i < machine::kTextMemorySize; ++i) tvram[i] = m.read8(machine::kTextMemory + i);
    std::string text = display_text(m);

    std::string error = write_file(base / "gvram.bin", m.memory.gvram.data(), m.memory.gvram.size());
    if (error.empty()) error = write_file(base / "palette.bin", palette.data(), palette.size());
    if (error.empty()) error = write_file(base / "tvram.bin", tvram.data(), tvram.size());
    if (error.empty()) {
        error = write_file(base / "display.txt", reinterpret_cast<const uint8_t*>(text.data()), text.size());
    }
    return error;
}

}  // namespace host

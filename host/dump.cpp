#include "host/dump.h"

#include <cstdio>
#include <filesystem>
#include <span>
#include <vector>

#include "host/files.h"

namespace host {

namespace {

// digits is a least width: 31h with 4 gives 0031, while a longer value is not cut.
std::string hex(unsigned value, int digits) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*x", digits, value);
    return buf;
}

const char* on_off(bool on) { return on ? "on" : "off"; }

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

std::string cannot_dump(const std::string& dir) {
    if (std::string why = cannot_make_folder(dir); !why.empty()) return why;
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return {};  // made at the end, empty
    for (const char* name : kDumpFiles) {
        if (std::string why = cannot_write((std::filesystem::path(dir) / name).string()); !why.empty()) return why;
    }
    return {};
}

std::string write_dump(const machine::Machine& m, const std::string& dir) {
    // Through a link to a folder not made yet: the folder it names.
    std::string target;
    if (std::string why = resolve_links(dir, target); !why.empty()) return "cannot create dump directory " + dir + ": " + why;
    std::error_code ec;
    std::filesystem::create_directories(target, ec);
    if (ec) return "cannot create dump directory " + dir + ": " + ec.message();
    std::filesystem::path base(dir);

    std::vector<uint8_t> palette;
    palette.reserve(768);
    for (const machine::PaletteEntry& p : m.display.palette) {
        palette.push_back(p.red);
        palette.push_back(p.green);
        palette.push_back(p.blue);
    }
    std::vector<uint8_t> tvram(machine::kTextMemorySize);
    for (uint32_t i = 0; i < machine::kTextMemorySize; ++i) tvram[i] = m.read8(machine::kTextMemory + i);
    std::string text = display_text(m);

    const std::span<const uint8_t> contents[] = {
        m.memory.gvram, palette, tvram, {reinterpret_cast<const uint8_t*>(text.data()), text.size()}};
    for (std::size_t i = 0; i < kDumpFiles.size(); ++i) {
        std::string error = write_file((base / kDumpFiles[i]).string(), contents[i]);
        if (!error.empty()) return "cannot write " + error;
    }
    return {};
}

}  // namespace host

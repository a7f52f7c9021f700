// --screenshot FILE: a PNG of what the display shows, the picture of
// host/render.h.
#pragma once

#include <string>

#include "host/render.h"
#include "machine/machine.h"

namespace host {

// Returns an error message, empty on success.
std::string write_png(const Picture& picture, const std::string& path);
std::string write_screenshot(const machine::Machine& m, const std::string& path);

}  // namespace host

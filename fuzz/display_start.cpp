// The display layer's globals. Each program brings its own
// saved_display_mode and end_key_char (the simulation's or screen_reset's),
// declared alike in pc98/screen_mode.h.
#include "fuzz/support.h"
#include "pc98/pc98.h"
#include "pc98/screen_mode.h"

namespace fuzz {

void add_display_globals(StartValues& s) {
    s.add(saved_display_mode);
    s.add(end_key_char);
    s.add(last_dos_error);
}

void restore_display_start() {
    static StartValues start = [] {
        StartValues s;
        add_display_globals(s);
        return s;
    }();
    start.restore();
}

}  // namespace fuzz

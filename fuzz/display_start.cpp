// The display layer's globals at program start. Each program brings its own
// saved_display_mode and end_key_char (the simulation's or screen_reset's),
// declared alike in pc98/screen_mode.h.
#include "fuzz/support.h"
#include "pc98/pc98.h"
#include "pc98/screen_mode.h"

namespace fuzz {

void restore_display_start() {
    static StartValues start = [] {
        StartValues s;
        s.add(saved_display_mode);
        s.add(end_key_char);
        s.add(last_dos_error);
        return s;
    }();
    start.restore();
}

}  // namespace fuzz

// screen_reset's main. The command line is not read: the program takes
// nothing and waits for nothing.
#include "pc98/pc98.h"
#include "pc98/platform.h"
#include "reset/reset.h"

int dos_main(int /*argc*/, char** /*argv*/) {
    if (enter_256_mode_for_reset() != 0) {
        write_err_text(MSG_NO_256_SCREEN);
        return 1;
    }
    write_err_text(MSG_16_SCREEN_OK);
    // Erase whatever picture an earlier program left, while the 256-colour
    // memory is mapped; clear_vram_256's 10 holds no 3Eh byte, so the
    // restore does not clear a second time.
    restore_display_mode(clear_vram_256());
    show_graphics_screen();
    return 0;
}

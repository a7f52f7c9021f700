// Graphics display on with the whole 640x400 display area in colour.
#include "pc98/pc98.h"
#include "pc98/platform.h"
#include "pc98/screen_show.h"

void set_full_display_area() {
    Regs r;
    r.ax = 0x4200;
    r.cx = 0xC000;  // CH = C0h: all 400 lines, colour
    int18(r);
}

void show_graphics_screen() {
    Regs r;
    r.ax = 0x4000;  // graphics display on
    int18(r);
    set_full_display_area();
}

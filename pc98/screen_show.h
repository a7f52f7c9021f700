// The display-area call, shared by the switch to 256 colours and by
// show_graphics_screen.
#pragma once

// INT 18h 42h with CH = C0h: the whole 640x400 area, in colour.
void set_full_display_area();

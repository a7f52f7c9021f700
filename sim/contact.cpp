// The contact test of both step loops: an agent strictly inside the field
// catches the infection from any other live infected agent on its cell. The
// per-cell index finds that agent; the result is the same as looking at
// every other live agent.
//
// Alone in its file, so that a program can link a test_contact of its own
// in its place and still have the index.
#include "sim/contact_index.h"
#include "sim/sim.h"

int16_t test_contact(int16_t i) { return contact_through_index(i); }

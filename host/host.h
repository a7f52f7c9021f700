// Runs one program on the virtual machine: reads the machine's options,
// powers the machine on, attaches the console device and a front end, calls
// the program's entry, writes what was asked for at exit, and returns the
// exit status.
#pragma once

namespace host {

using ProgramEntry = int (*)(int argc, char** argv);

// program_name is used in messages and the window title.
int run(int argc, char** argv, ProgramEntry entry, const char* program_name);

}  // namespace host

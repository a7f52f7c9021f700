// A front end shows the machine to a person (or to nobody, headless). The
// runner calls it at the few moments where a front end has something to do.
#pragma once

#include <cstdint>
#include <string>

#include "machine/machine.h"

namespace host {

// Thrown by a front end (or the runner) to end the program at once, for
// instance when the window is closed. The runner catches it around the
// program's entry, still writes the files asked for, and exits with status.
struct ProgramStopped {
    int status;
    std::string message;
};

class Frontend {
public:
    virtual ~Frontend() = default;
    // Once before the program's entry is called.
    virtual void start(machine::Machine& /*m*/) {}
    // At every key-buffer sense: pacing, events, presenting the picture.
    virtual void on_sense(machine::Machine& /*m*/, uint32_t /*n*/) {}
    // A waiting read found the buffer empty and the key script has nothing
    // left for it. Return true after putting a key into the buffer; false
    // lets the runner give RETURN.
    virtual bool wait_key(machine::Machine& /*m*/) { return false; }
    // A console input line, without its line end. Return false when this
    // front end does not take the dialogue (the runner then reads the host's
    // standard input); set eof when the input has ended.
    virtual bool read_line(machine::Machine& /*m*/, std::string& /*line*/, bool& /*eof*/) { return false; }
    // The beeper went on or off.
    virtual void beeper_changed(bool /*on*/, uint16_t /*divisor*/, uint64_t /*virtual_ns*/) {}
    // The console wrote text (already drawn on the text screen).
    virtual void console_written() {}
    // Once after the program's entry has returned or been stopped.
    virtual void finish(machine::Machine& /*m*/) {}
};

}  // namespace host

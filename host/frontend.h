// A front end shows the machine to a person (or to nobody, headless). The
// runner calls it at the few moments where a front end has something to do.
#pragma once

#include <signal.h>

#include <csignal>
#include <cstdint>
#include <optional>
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

namespace stop_detail {
inline volatile std::sig_atomic_t caught = 0;
inline void note(int signal_number) { caught = signal_number; }
}  // namespace stop_detail

// SIGINT, SIGTERM and SIGHUP (the terminal gone) ask a run to stop as
// closing the window does: the program stops at its next call to the host,
// the files asked for are still written, and the status is 128 + the
// signal's number. A second one of the
// same signal ends the process at once. A signal ignored from the start (a
// shell's background job, nohup) stays ignored.
inline void catch_stop_signals() {
    struct sigaction action {};
    action.sa_handler = stop_detail::note;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a read of standard input that waits is cut short.
    action.sa_flags = static_cast<int>(SA_RESETHAND);
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction before {};
        if (sigaction(signal_number, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
        sigaction(signal_number, &action, nullptr);
    }
}

// The stop that a caught signal asks for, if one came.
inline std::optional<ProgramStopped> signal_stop() {
    switch (stop_detail::caught) {
    case SIGINT: return ProgramStopped{128 + SIGINT, "interrupted (SIGINT): program stopped"};
    case SIGTERM: return ProgramStopped{128 + SIGTERM, "terminated (SIGTERM): program stopped"};
    case SIGHUP: return ProgramStopped{128 + SIGHUP, "hung up (SIGHUP): program stopped"};
    default: return std::nullopt;
    }
}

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

// Runs simulation code with a given text on standard input and
// returns what it printed to standard error through the C library, byte
// for byte (the Shift-JIS of the program's texts).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace fgtest {

template <class Fn>
std::string with_console(const std::string& input, Fn&& fn) {
    FILE* in = std::tmpfile();
    std::fwrite(input.data(), 1, input.size(), in);
    std::rewind(in);
    char* captured = nullptr;
    std::size_t captured_size = 0;
    FILE* err = open_memstream(&captured, &captured_size);

    FILE* const saved_in = stdin;
    FILE* const saved_err = stderr;
    stdin = in;
    stderr = err;
    fn();
    stdin = saved_in;
    stderr = saved_err;

    std::fclose(err);
    std::fclose(in);
    std::string text(captured, captured_size);
    std::free(captured);
    return text;
}

}  // namespace fgtest

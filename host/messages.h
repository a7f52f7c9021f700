// What the host tells the user on standard error, and how a text from
// outside (a path, an option's value, a key script's token) is shown there:
// never as bytes a terminal would act on.
#pragma once

#include <string>
#include <string_view>

namespace host {

// In single quotes, control and non-ASCII bytes as \xHH, and cut with "..."
// after 40 bytes: an option's value or a token, which is short and ASCII
// when it is right.
std::string quoted(std::string_view text);

// As it stands, but every byte of a control character (C0, DEL, C1) or of
// no UTF-8 character as \xHH: a path, which may be long and in any script.
std::string printable(std::string_view text);

// "PROGRAM: MESSAGE" and a line end on standard error, the message made
// printable; after a line end of its own where after_partial_line says a
// line is under way.
void tell(std::string_view program_name, std::string_view message, bool after_partial_line = false);

}  // namespace host

// --version, as every host program answers it: alone among its arguments,
// it writes the version line to standard output, as every program writes
// its output (files/output_file.h).
#pragma once

#include <optional>

// The exit status for --version alone (0, or 1 after one line on standard
// error naming what could not be written); std::nullopt for any other
// arguments, which the program reads itself.
std::optional<int> AnswerVersionOption(const char* program, int argc, const char* const* argv);

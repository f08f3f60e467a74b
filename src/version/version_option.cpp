// The answer to --version.
#include "version/version_option.h"

#include "files/output_file.h"
#include "version/version.h"

#include <cstdio>
#include <string>
#include <string_view>

// Builds the whole line in memory, passes it to one write call and turns the returned error text
// into the exit status.
std::optional<int> AnswerVersionOption(const char* program, int argc, const char* const* argv) {
    // The count is tested first, so argv[1] is read only when it exists; "--version x" has argc 3
    // and yields nullopt.
    if (argc != 2 || std::string_view(argv[1]) != "--version") return std::nullopt;
    const std::string line = std::string(kPlayfieldVersionLine) + "\n";
    OutputFile standard_output = OutputFile::StandardOutput();
    const std::string error = WriteWholeFile(standard_output, line.data(), line.size());
    if (error.empty()) return 0;
    std::fprintf(stderr, "%s: %s\n", program, error.c_str());
    return 1;
}

// playfield-bench's start: --version alone is read as every host program
// reads its command line (hosted/command_line.h); any other arguments are
// Google Benchmark's own.
#include "hosted/command_line.h"

#include <benchmark/benchmark.h>

#include <string_view>

int main(int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]) == "--version") {
        CommandLine line("playfield-bench", "");
        line.Read(argc, argv);
        return line.Answer();
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// playfield-bench's start: --version as every host program answers it, any
// other arguments Google Benchmark's own.
#include "version/version_option.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    if (const auto status = AnswerVersionOption("playfield-bench", argc, argv)) return *status;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The main of every benchmark program: Google Benchmark's, run with a home of its own
// (IsolatedHome), so a benchmark that saves or starts the room server leaves the player's files be.
#include <benchmark/benchmark.h>

#include "tests/support/IsolatedHome.h"

int main(int argc, char** argv) {
    testsupport::IsolatedHome home("bench-home");
    home.Enter("home");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

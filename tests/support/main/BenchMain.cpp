// The main of the benchmark executables: a private machine for the process, as the tests
// have, then the benchmarks.
#include <benchmark/benchmark.h>

#include "support/PrivateMachine.h"

int main(int argc, char** argv) {
    mirelo::testing::PrivateMachine::install();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

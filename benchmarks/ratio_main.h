// A benchmark main that prints, after the usual table, each library figure as
// a ratio to its standard-library reference. Name the pair of benchmarks
// "<Group>/corvanth" and "<Group>/reference" (any further "/arg" parts are
// kept in the group); a ratio above 1 means the library is slower.
#ifndef CORVANTH_BENCHMARKS_RATIO_MAIN_H
#define CORVANTH_BENCHMARKS_RATIO_MAIN_H

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace corvanth_bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
            std::string name = run.benchmark_name();
            for (const char* side : {"/corvanth", "/reference"}) {
                std::string::size_type at = name.find(side);
                if (at == std::string::npos) continue;
                std::string group = name.substr(0, at) + name.substr(at + std::string(side).size());
                double perIteration = run.GetAdjustedRealTime();
                (side[1] == 'c' ? corvanth : reference)[group] = perIteration;
            }
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nRatio to the reference (time per iteration, library / reference):\n");
        for (const auto& [group, time] : corvanth) {
            auto ref = reference.find(group);
            if (ref == reference.end() || ref->second <= 0) continue;
            std::printf("  %-50s %6.2f\n", group.c_str(), time / ref->second);
        }
    }

private:
    std::map<std::string, double> corvanth;
    std::map<std::string, double> reference;
};

}  // namespace corvanth_bench

#define CORVANTH_BENCHMARK_MAIN()                                     \
    int main(int argc, char** argv) {                                 \
        benchmark::Initialize(&argc, argv);                           \
        if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1; \
        corvanth_bench::RatioReporter reporter;                       \
        benchmark::RunSpecifiedBenchmarks(&reporter);                 \
        benchmark::Shutdown();                                        \
        return 0;                                                     \
    }

#endif

// readEntireFile on a 100 MB file, against reading the same file with one
// std::ifstream::read into a string of the file's size. The file is made in
// /tmp before the runs and removed after them; the closing line gives the
// ratio of readEntireFile's time to the reference's time.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "filelib.h"

namespace {

const std::streamsize fileSize = 100 << 20;
std::string filePath;

bool makeFile() {
    char pattern[] = "/tmp/corvanth-bench-XXXXXX";
    int fd = mkstemp(pattern);
    if (fd < 0) return false;
    close(fd);
    filePath = pattern;
    std::string block(1 << 20, '\0');
    std::uint32_t seed = 12345;
    for (char& ch : block) {
        seed = seed * 1664525u + 1013904223u;
        ch = static_cast<char>(seed >> 24);
    }
    std::ofstream file(filePath, std::ios::binary);
    for (std::streamsize written = 0; written < fileSize; written += block.size()) {
        file.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
    return file.good();
}

void BM_ReadEntireFile_corvanth(benchmark::State& state) {
    for (auto _ : state) {
        std::string text = readEntireFile(filePath);
        benchmark::DoNotOptimize(text.data());
        if (static_cast<std::streamsize>(text.size()) != fileSize) state.SkipWithError("short read");
    }
    state.SetBytesProcessed(state.iterations() * fileSize);
}

void BM_ReadEntireFile_reference(benchmark::State& state) {
    for (auto _ : state) {
        std::ifstream file(filePath, std::ios::binary);
        std::string text(static_cast<std::string::size_type>(fileSize), '\0');
        file.read(&text[0], fileSize);
        benchmark::DoNotOptimize(text.data());
        if (file.gcount() != fileSize) state.SkipWithError("short read");
    }
    state.SetBytesProcessed(state.iterations() * fileSize);
}

BENCHMARK(BM_ReadEntireFile_corvanth)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadEntireFile_reference)->Unit(benchmark::kMillisecond)->UseRealTime();

// Keeps each benchmark's time per iteration (the median when runs are
// repeated), so the ratio can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Iteration || median) {
                times[run.run_name.function_name] = run.GetAdjustedRealTime();
            }
        }
    }
    void printRatio() const {
        auto library = times.find("BM_ReadEntireFile_corvanth");
        auto reference = times.find("BM_ReadEntireFile_reference");
        if (library == times.end() || reference == times.end() || reference->second <= 0) return;
        std::printf("\nreadEntireFile / std::ifstream::read (100 MB): %.2f\n",
                    library->second / reference->second);
    }

private:
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (!makeFile()) {
        std::fprintf(stderr, "bench_filelib: cannot make the 100 MB file in /tmp\n");
        if (!filePath.empty()) std::remove(filePath.c_str());
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::remove(filePath.c_str());
    reporter.printRatio();
    benchmark::Shutdown();
    return 0;
}

// TokenScanner throughput on 1 MB of mixed text (words, numbers, quoted
// strings, operators, whitespace), with splitting the same text on
// whitespace through std::istringstream as the reference. Both report items
// (tokens or words) per second; the closing line gives the ratio of the
// scanner's time to the reference's time for the same text.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>

#include "tokenscanner.h"

namespace {

const std::string& mixedText() {
    static const std::string text = [] {
        const char* const pieces[] = {
            "alpha", "x_1", "event", "GWindow", "mouseClicked", "42", "3.14159", "6.02e+23",
            "1e-9", "\"hello world\"", "'it\\'s'", "\"tab\\there\"", "<=", "<<", "==", "+",
            "(", ")", ",", ";", "-", "*",
        };
        const char* const spaces[] = {" ", " ", " ", "  ", "\n", "\t"};
        std::string out;
        out.reserve((1 << 20) + 64);
        std::uint32_t seed = 12345;
        while (out.size() < (1u << 20)) {
            seed = seed * 1664525u + 1013904223u;
            out += pieces[(seed >> 8) % (sizeof pieces / sizeof pieces[0])];
            out += spaces[(seed >> 20) % (sizeof spaces / sizeof spaces[0])];
        }
        return out;
    }();
    return text;
}

void BM_TokenScanner(benchmark::State& state) {
    const std::string& text = mixedText();
    std::int64_t tokens = 0;
    for (auto _ : state) {
        TokenScanner scanner(text);
        scanner.ignoreWhitespace();
        scanner.scanNumbers();
        scanner.scanStrings();
        scanner.addWordCharacters("_");
        scanner.addOperator("<=");
        scanner.addOperator("<<");
        scanner.addOperator("==");
        for (std::string token = scanner.nextToken(); !token.empty(); token = scanner.nextToken()) {
            tokens++;
        }
    }
    state.SetItemsProcessed(tokens);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_TokenScanner)->Unit(benchmark::kMillisecond);

void BM_IstringstreamSplit(benchmark::State& state) {
    const std::string& text = mixedText();
    std::int64_t words = 0;
    for (auto _ : state) {
        std::istringstream in(text);
        std::string word;
        while (in >> word) words++;
    }
    state.SetItemsProcessed(words);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_IstringstreamSplit)->Unit(benchmark::kMillisecond);

// Prints the usual console table, then the scanner's time per pass over the
// text as a multiple of the reference's.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration) times[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        auto scanner = times.find("BM_TokenScanner");
        auto reference = times.find("BM_IstringstreamSplit");
        if (scanner != times.end() && reference != times.end() && reference->second > 0) {
            std::printf("TokenScanner / istringstream split, time for the same 1 MB: %.2f\n",
                        scanner->second / reference->second);
        }
    }

private:
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

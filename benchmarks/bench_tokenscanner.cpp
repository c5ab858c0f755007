// TokenScanner throughput on 1 MB of mixed text (words, numbers, quoted
// strings, operators, whitespace), with splitting the same text on
// whitespace through std::istringstream >> std::string as the reference. Both
// report items (tokens or words) per second; the ratio compares their times
// for one pass over the same text.
#include <cstdint>
#include <sstream>
#include <string>

#include "ratio_main.h"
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
BENCHMARK(BM_TokenScanner)->Name("Scan1MB/corvanth")->Unit(benchmark::kMillisecond);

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
BENCHMARK(BM_IstringstreamSplit)->Name("Scan1MB/reference")->Unit(benchmark::kMillisecond);

}  // namespace

CORVANTH_BENCHMARK_MAIN();

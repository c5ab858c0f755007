// TokenScanner throughput on 1 MB of mixed text (words, numbers, quoted
// strings, operators, whitespace). The reference splits the same text into
// the same tokens with std::istringstream: ">>" for every token, and
// std::quoted for the quoted strings, which hold blanks. A second line
// compares with plain ">>", which splits at whitespace only and so splits
// the quoted strings apart. All report tokens per second; the ratio compares
// their times for one pass over the text.
#include <benchmark/benchmark.h>
#include <cstdint>
#include <iomanip>
#include <sstream>
#include <string>

#include "tokenscanner.h"

namespace {

const std::string& mixedText() {
    static const std::string text = [] {
        const char* const pieces[] = {
            "alpha",
            "x_1",
            "event",
            "GWindow",
            "mouseClicked",
            "42",
            "3.14159",
            "6.02e+23",
            "1e-9",
            "\"hello world\"",
            "'it\\'s'",
            "\"tab\\there\"",
            "<=",
            "<<",
            "==",
            "+",
            "(",
            ")",
            ",",
            ";",
            "-",
            "*",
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

// Whitespace skipped, numbers, strings, "_" in words, three operators.
void configure(TokenScanner& scanner) {
    scanner.ignoreWhitespace();
    scanner.scanNumbers();
    scanner.scanStrings();
    scanner.addWordCharacters("_");
    scanner.addOperator("<=");
    scanner.addOperator("<<");
    scanner.addOperator("==");
}

void BM_TokenScanner(benchmark::State& state) {
    const std::string& text = mixedText();
    std::int64_t tokens = 0;
    for (auto _ : state) {
        TokenScanner scanner(text);
        configure(scanner);
        for (std::string token = scanner.nextToken(); !token.empty(); token = scanner.nextToken()) {
            tokens++;
        }
    }
    state.SetItemsProcessed(tokens);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_TokenScanner)->Name("Scan1MB/corvanth")->Unit(benchmark::kMillisecond);

// The reference's count of tokens in text.
std::int64_t splitWithStreams(const std::string& text) {
    std::int64_t tokens = 0;
    std::istringstream in(text);
    std::string token;
    while (in >> std::ws) {
        int first = in.peek();
        if (first == '"' || first == '\'') {
            in >> std::quoted(token, static_cast<char>(first));
        } else {
            in >> token;
        }
        if (!in) break;
        tokens++;
    }
    return tokens;
}

std::int64_t scannerTokenCount(const std::string& text) {
    TokenScanner scanner(text);
    configure(scanner);
    std::int64_t tokens = 0;
    for (std::string token = scanner.nextToken(); !token.empty(); token = scanner.nextToken()) tokens++;
    return tokens;
}

void BM_IstringstreamSplit(benchmark::State& state) {
    const std::string& text = mixedText();
    if (splitWithStreams(text) != scannerTokenCount(text)) {
        state.SkipWithError("the reference splits the text into other tokens");
        return;
    }
    std::int64_t tokens = 0;
    for (auto _ : state) tokens += splitWithStreams(text);
    state.SetItemsProcessed(tokens);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_IstringstreamSplit)->Name("Scan1MB/reference")->Unit(benchmark::kMillisecond);

void BM_WhitespaceSplit(benchmark::State& state) {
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
BENCHMARK(BM_WhitespaceSplit)->Name("Scan1MB/reference_whitespace_split")->Unit(benchmark::kMillisecond);

}  // namespace

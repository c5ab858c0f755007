// Quoted strings: writeQuotedString against std::quoted writing the same
// texts, and readQuotedString reading 10 MB of quoted texts back against a
// hand-written decoder of the same format that reads the stream's buffer,
// and against std::quoted reading the texts that it wrote itself.
//
// The texts are lines of console output: mostly printable, with a tab, a
// double quote, a backslash or a byte above 127 here and there.
#include <benchmark/benchmark.h>
#include <cstdint>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "strlib.h"

namespace {

const std::vector<std::string>& texts() {
    static const std::vector<std::string> lines = [] {
        const char* const words[] = {"the",     "quick",       "brown", "fox",   "jumps", "over",
                                     "lazy",    "dog",         "x=42",  "(a,b)", "\t",    "\"hi\"",
                                     "C:\\dir", "caf\xC3\xA9", "line:", "[0..9]"};
        std::vector<std::string> out;
        std::uint32_t seed = 2024;
        std::size_t total = 0;
        while (total < (10u << 20)) {
            std::string line;
            int count = 4 + static_cast<int>(seed % 12);
            for (int i = 0; i < count; i++) {
                seed = seed * 1664525u + 1013904223u;
                if (i > 0) line += ' ';
                line += words[(seed >> 16) % (sizeof words / sizeof words[0])];
            }
            total += line.size() + 3;
            out.push_back(line);
        }
        return out;
    }();
    return lines;
}

// The texts as writeQuotedString writes them, one a line.
const std::string& libraryEncoded() {
    static const std::string text = [] {
        std::ostringstream out;
        for (const std::string& line : texts()) {
            writeQuotedString(out, line, true);
            out << '\n';
        }
        return out.str();
    }();
    return text;
}

const std::string& stdEncoded() {
    static const std::string text = [] {
        std::ostringstream out;
        for (const std::string& line : texts()) out << std::quoted(line) << '\n';
        return out.str();
    }();
    return text;
}

void Write_corvanth(benchmark::State& state) {
    libraryEncoded();
    for (auto _ : state) {
        std::ostringstream out;
        for (const std::string& line : texts()) {
            writeQuotedString(out, line, true);
            out << '\n';
        }
        benchmark::DoNotOptimize(out.tellp());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(libraryEncoded().size()));
}

void Write_reference(benchmark::State& state) {
    stdEncoded();
    for (auto _ : state) {
        std::ostringstream out;
        for (const std::string& line : texts()) out << std::quoted(line) << '\n';
        benchmark::DoNotOptimize(out.tellp());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(stdEncoded().size()));
}

void Read_corvanth(benchmark::State& state) {
    libraryEncoded();
    std::int64_t bytes = 0;
    for (auto _ : state) {
        std::istringstream in(libraryEncoded());
        std::string text;
        while (true) {
            readQuotedString(in, text);
            if (!in) break;
            bytes += static_cast<std::int64_t>(text.size());
        }
    }
    benchmark::DoNotOptimize(bytes);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(libraryEncoded().size()));
}

// The byte that the escape after a backslash stands for, reading what the
// writer writes: letter escapes, the backslash, and three octal digits.
int decodeEscape(std::streambuf& in) {
    int ch = in.sbumpc();
    switch (ch) {
    case 'a': return '\a';
    case 'b': return '\b';
    case 'f': return '\f';
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    case 'v': return '\v';
    default: break;
    }
    if (ch < '0' || ch > '7') return ch;
    int value = ch - '0';
    for (int i = 0; i < 2 && in.sgetc() >= '0' && in.sgetc() <= '7'; i++)
        value = value * 8 + in.sbumpc() - '0';
    return value;
}

// The hand-written decoder: reads one quoted text from the stream buffer,
// false at the end of the input.
bool decodeQuoted(std::streambuf& in, std::string& text) {
    text.clear();
    int ch = in.sbumpc();
    while (ch == ' ' || (ch >= '\t' && ch <= '\r')) ch = in.sbumpc();
    if (ch != '"') return false;
    while ((ch = in.sbumpc()) != '"') {
        if (ch == EOF) return false;
        if (ch == '\\') ch = decodeEscape(in);
        text += static_cast<char>(ch);
    }
    return true;
}

void Read_reference(benchmark::State& state) {
    {
        std::istringstream library(libraryEncoded());
        std::istringstream byHand(libraryEncoded());
        std::string a;
        std::string b;
        for (const std::string& line : texts()) {
            readQuotedString(library, a);
            if (!decodeQuoted(*byHand.rdbuf(), b) || a != line || b != line) {
                state.SkipWithError("the decoder reads other texts than readQuotedString");
                return;
            }
        }
    }
    std::int64_t bytes = 0;
    for (auto _ : state) {
        std::istringstream in(libraryEncoded());
        std::string text;
        while (decodeQuoted(*in.rdbuf(), text)) bytes += static_cast<std::int64_t>(text.size());
    }
    benchmark::DoNotOptimize(bytes);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(libraryEncoded().size()));
}

void Read_reference_std_quoted(benchmark::State& state) {
    stdEncoded();
    std::int64_t bytes = 0;
    for (auto _ : state) {
        std::istringstream in(stdEncoded());
        std::string text;
        while (in >> std::quoted(text)) bytes += static_cast<std::int64_t>(text.size());
    }
    benchmark::DoNotOptimize(bytes);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(stdEncoded().size()));
}

}  // namespace

BENCHMARK(Write_corvanth)->Name("Write10MB/corvanth")->Unit(benchmark::kMillisecond);
BENCHMARK(Write_reference)->Name("Write10MB/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(Read_corvanth)->Name("Read10MB/corvanth")->Unit(benchmark::kMillisecond);
BENCHMARK(Read_reference)->Name("Read10MB/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(Read_reference_std_quoted)->Name("Read10MB/reference_std_quoted")->Unit(benchmark::kMillisecond);

// readEntireFile on a 100 MB file, against reading the same file with one
// std::ifstream::read into a string of the file's size. The file is made in
// /tmp at the first run and removed when the program ends.
//
// matchFilenamePattern against fnmatch(3) on names of 1e3, 1e4 and 1e5
// characters, with patterns whose meaning the two share (stars, "?" and
// letters; no escapes): the time per match grows with the name's length
// times the pattern's, never faster.
#include <benchmark/benchmark.h>

#include <fnmatch.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "filelib.h"

namespace {

const std::streamsize FILE_SIZE = 100 << 20;

// A file of FILE_SIZE pseudo-random bytes, removed with the object.
class BenchFile {
public:
    BenchFile() {
        char pattern[] = "/tmp/corvanth-bench-XXXXXX";
        int fd = mkstemp(pattern);
        if (fd < 0) return;
        close(fd);
        path = pattern;
        std::string block(1 << 20, '\0');
        std::uint32_t seed = 12345;
        for (char& ch : block) {
            seed = seed * 1664525u + 1013904223u;
            ch = static_cast<char>(seed >> 24);
        }
        std::ofstream file(path, std::ios::binary);
        for (std::streamsize written = 0; written < FILE_SIZE; written += block.size()) {
            file.write(block.data(), static_cast<std::streamsize>(block.size()));
        }
        ready = file.good();
    }
    ~BenchFile() {
        if (!path.empty()) std::remove(path.c_str());
    }
    std::string path;
    bool ready = false;
};

const BenchFile& benchFile() {
    static const BenchFile file;
    return file;
}

void ReadEntireFile(benchmark::State& state) {
    const BenchFile& file = benchFile();
    if (!file.ready) state.SkipWithError("cannot make the 100 MB file in /tmp");
    for (auto _ : state) {
        std::string text = readEntireFile(file.path);
        benchmark::DoNotOptimize(text.data());
        if (static_cast<std::streamsize>(text.size()) != FILE_SIZE) state.SkipWithError("short read");
    }
    state.SetBytesProcessed(state.iterations() * FILE_SIZE);
}

void IfstreamRead(benchmark::State& state) {
    const BenchFile& file = benchFile();
    if (!file.ready) state.SkipWithError("cannot make the 100 MB file in /tmp");
    for (auto _ : state) {
        std::ifstream stream(file.path, std::ios::binary);
        std::string text(static_cast<std::string::size_type>(FILE_SIZE), '\0');
        stream.read(&text[0], FILE_SIZE);
        benchmark::DoNotOptimize(text.data());
        if (stream.gcount() != FILE_SIZE) state.SkipWithError("short read");
    }
    state.SetBytesProcessed(state.iterations() * FILE_SIZE);
}

// A name of state.range(0) letters "a", and a pattern that fails against it
// only at its end.
struct MatchCase {
    std::string name;
    std::string pattern;
};

// Two stars and a letter that never comes: every tail is tried once.
MatchCase starsThenB(benchmark::State& state) {
    return {std::string(static_cast<std::string::size_type>(state.range(0)), 'a'), "**b"};
}

// A thousand stars and a letter that never comes.
MatchCase thousandStarsThenB(benchmark::State& state) {
    return {std::string(static_cast<std::string::size_type>(state.range(0)), 'a'),
            std::string(1000, '*') + "b"};
}

// A star, then a hundred letters and "?"s that match from every tail and a
// letter that never comes: every tail costs the pattern's length.
MatchCase starThenLongTail(benchmark::State& state) {
    std::string tail;
    for (int i = 0; i < 50; i++) tail += "a?";
    return {std::string(static_cast<std::string::size_type>(state.range(0)), 'a'), "*" + tail + "b"};
}

template <MatchCase (*makeCase)(benchmark::State&)>
void MatchCorvanth(benchmark::State& state) {
    const MatchCase c = makeCase(state);
    for (auto _ : state) {
        bool matched = matchFilenamePattern(c.name, c.pattern);
        benchmark::DoNotOptimize(matched);
        if (matched) state.SkipWithError("matched");
    }
}

template <MatchCase (*makeCase)(benchmark::State&)>
void MatchFnmatch(benchmark::State& state) {
    const MatchCase c = makeCase(state);
    for (auto _ : state) {
        int result = fnmatch(c.pattern.c_str(), c.name.c_str(), FNM_NOESCAPE);
        benchmark::DoNotOptimize(result);
        if (result != FNM_NOMATCH) state.SkipWithError("matched");
    }
}

}  // namespace

#define CORVANTH_MATCH_BENCHMARK(group, makeCase) \
    BENCHMARK_TEMPLATE(MatchCorvanth, makeCase)   \
        ->Name(group "/corvanth")                 \
        ->RangeMultiplier(10)                     \
        ->Range(1000, 100000);                    \
    BENCHMARK_TEMPLATE(MatchFnmatch, makeCase)    \
        ->Name(group "/reference")                \
        ->RangeMultiplier(10)                     \
        ->Range(1000, 100000)

CORVANTH_MATCH_BENCHMARK("MatchStarsThenB", starsThenB);
CORVANTH_MATCH_BENCHMARK("MatchThousandStarsThenB", thousandStarsThenB);
CORVANTH_MATCH_BENCHMARK("MatchStarThenLongTail", starThenLongTail);

BENCHMARK(ReadEntireFile)->Name("ReadEntireFile100MB/corvanth")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(IfstreamRead)->Name("ReadEntireFile100MB/reference")->Unit(benchmark::kMillisecond)->UseRealTime();

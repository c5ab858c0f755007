// readEntireFile on a 100 MB file, against reading the same file with one
// std::ifstream::read into a string of the file's size. The file is made in
// /tmp at the first run and removed when the program ends.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "filelib.h"
#include "ratio_main.h"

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

}  // namespace

BENCHMARK(ReadEntireFile)
    ->Name("ReadEntireFile100MB/corvanth")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(IfstreamRead)
    ->Name("ReadEntireFile100MB/reference")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

CORVANTH_BENCHMARK_MAIN();

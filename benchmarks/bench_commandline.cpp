// Command lines per second: the library's object commands, each built by the
// command encoder and written to a pipe that a reader thread drains, against
// the same lines built with snprintf and written with write. Both run in the
// same rounds, one after the other, and the figure is the median of the
// rounds' ratios (library time / reference time).
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <thread>
#include <vector>

#include "gwindow.h"
#include "platform.h"
#include "private/link.h"
#include "ratio_main.h"

namespace {

const int LINES_PER_ROUND = 6000;

// A pipe in place of the back end, and a thread that reads it empty.
class DrainedPipe {
public:
    DrainedPipe() {
        if (pipe(ends) != 0) std::abort();
        reader = std::thread([this] {
            char buffer[1 << 16];
            while (read(ends[0], buffer, sizeof buffer) > 0) {
            }
        });
        connectLink(-1, ends[1]);
    }
    ~DrainedPipe() {
        disconnectLink();
        close(ends[1]);
        reader.join();
        close(ends[0]);
    }
    int writeEnd() const { return ends[1]; }

private:
    int ends[2];
    std::thread reader;
};

std::uintmax_t address(const void* pointer) {
    return reinterpret_cast<std::uintptr_t>(pointer);
}

// The mix of a program that moves and colours its shapes.
void libraryLines(Platform& pp, GObject* obj, const GWindow& window, int count) {
    for (int i = 0; i < count; i += 6) {
        pp.setLocation(obj, 12.5 + i, 1234567.0 / (i + 1));
        pp.createGRect(obj, 100, 50.25);
        pp.setColor(obj, "#FF00FF");
        pp.setFilled(obj, true);
        pp.draw(window, obj);
        pp.createGLabel(obj, "Score: 10");
    }
}

void writeLine(int fd, const char* format, ...) __attribute__((format(printf, 2, 3)));

void writeLine(int fd, const char* format, ...) {
    char line[256];
    va_list args;
    va_start(args, format);
    int length = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (write(fd, line, static_cast<size_t>(length)) != length) std::abort();
}

void referenceLines(int fd, GObject* obj, const GWindowData* window, int count) {
    for (int i = 0; i < count; i += 6) {
        writeLine(fd, "GObject.setLocation(\"0x%jx\", %.6g, %.6g)\n", address(obj), 12.5 + i, 1234567.0 / (i + 1));
        writeLine(fd, "GRect.create(\"0x%jx\", %.6g, %.6g)\n", address(obj), 100.0, 50.25);
        writeLine(fd, "GObject.setColor(\"0x%jx\", \"%s\")\n", address(obj), "#FF00FF");
        writeLine(fd, "GObject.setFilled(\"0x%jx\", %s)\n", address(obj), "true");
        writeLine(fd, "GWindow.draw(\"0x%jx\", \"0x%jx\")\n", address(window), address(obj));
        writeLine(fd, "GLabel.create(\"0x%jx\", \"%s\")\n", address(obj), "Score: 10");
    }
}

template <typename Body>
double secondsFor(Body body) {
    auto start = std::chrono::steady_clock::now();
    body();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void CommandLines(benchmark::State& state) {
    DrainedPipe pipe;
    Platform& pp = *getPlatform();
    long storage = 0;
    GObject* obj = reinterpret_cast<GObject*>(&storage);
    GWindowData record;
    GWindow window(&record);
    std::vector<double> ratios;
    double libraryTime = 0;
    double referenceTime = 0;
    for (auto _ : state) {
        double library = secondsFor([&] { libraryLines(pp, obj, window, LINES_PER_ROUND); });
        double reference = secondsFor([&] { referenceLines(pipe.writeEnd(), obj, &record, LINES_PER_ROUND); });
        ratios.push_back(library / reference);
        libraryTime += library;
        referenceTime += reference;
    }
    std::sort(ratios.begin(), ratios.end());
    state.counters["ratio_median"] = ratios[ratios.size() / 2];
    state.counters["library_lines_per_s"] = state.iterations() * LINES_PER_ROUND / libraryTime;
    state.counters["reference_lines_per_s"] = state.iterations() * LINES_PER_ROUND / referenceTime;
}

}  // namespace

BENCHMARK(CommandLines)->Name("CommandLines/interleaved")->Unit(benchmark::kMillisecond)->MinTime(2.0);

CORVANTH_BENCHMARK_MAIN();

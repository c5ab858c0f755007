// Command lines per second: the library's object commands, each built by the
// command encoder and written to a pipe that a reader thread drains, against
// the same lines built with snprintf and written with write.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <thread>

#include "gwindow.h"
#include "platform.h"
#include "private/link.h"

using namespace corvanth_detail;

namespace {

// Six lines per step of the loops below, so a round of 6000 lines is 1000 steps; the items
// processed count lines.
const int LINES_PER_ROUND = 6000;

// A pipe in place of the back end, and a thread that reads it empty.
class DrainedPipe {
public:
    DrainedPipe() {
        if (pipe(ends) != 0) std::abort();
        // Reading the pipe empty keeps writes from blocking once its buffer fills; read returns 0
        // only after every write end is closed.
        reader = std::thread([this] {
            char buffer[1 << 16];
            while (read(ends[0], buffer, sizeof buffer) > 0) {
            }
        });
        connectLink(-1, ends[1]);
    }
    // Order matters: once the write end closes, read returns 0 and the thread ends, so join can
    // return; the read end closes last, when no thread reads it.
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

// Widened to uintmax_t to match the %jx conversion.
std::uintmax_t address(const void* pointer) {
    return reinterpret_cast<std::uintptr_t>(pointer);
}

// The mix of a program that moves and colours its shapes.
void libraryLines(Platform& pp, GObject* obj, const GWindow& window, int count) {
    for (int i = 0; i < count; i += 6) {
        // The i + 1 keeps the divisor nonzero at i = 0, and the coordinates change on each step.
        pp.setLocation(obj, 12.5 + i, 1234567.0 / (i + 1));
        pp.createGRect(obj, 100, 50.25);
        pp.setColor(obj, "#FF00FF");
        pp.setFilled(obj, true);
        pp.draw(window, obj);
        pp.createGLabel(obj, "Score: 10");
    }
}

// The attribute lets the compiler check each call's format against its arguments.
void writeLine(int fd, const char* format, ...) __attribute__((format(printf, 2, 3)));

void writeLine(int fd, const char* format, ...) {
    char line[256];
    va_list args;
    va_start(args, format);
    int length = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    // A short or failed write aborts, so a round never counts lines that did not reach the pipe.
    if (write(fd, line, static_cast<size_t>(length)) != length) std::abort();
}

void referenceLines(int fd, GObject* obj, const GWindowData* window, int count) {
    for (int i = 0; i < count; i += 6) {
        // The same six commands and values as libraryLines; %.6g prints 1234567.0 as 1.23457e+06.
        writeLine(fd, "GObject.setLocation(\"0x%jx\", %.6g, %.6g)\n", address(obj), 12.5 + i,
                  1234567.0 / (i + 1));
        writeLine(fd, "GRect.create(\"0x%jx\", %.6g, %.6g)\n", address(obj), 100.0, 50.25);
        writeLine(fd, "GObject.setColor(\"0x%jx\", \"%s\")\n", address(obj), "#FF00FF");
        writeLine(fd, "GObject.setFilled(\"0x%jx\", %s)\n", address(obj), "true");
        writeLine(fd, "GWindow.draw(\"0x%jx\", \"0x%jx\")\n", address(window), address(obj));
        writeLine(fd, "GLabel.create(\"0x%jx\", \"%s\")\n", address(obj), "Score: 10");
    }
}

DrainedPipe& drainedPipe() {
    // Made on the first call and shared by both benchmarks, so the pipe and its reader thread
    // start once.
    static DrainedPipe pipe;
    return pipe;
}

long storage = 0;
GObject* const OBJECT = reinterpret_cast<GObject*>(&storage);
GWindowData record;

void CommandLines_corvanth(benchmark::State& state) {
    // Called for its effect: the pipe and its reader exist before the first command is written.
    drainedPipe();
    Platform& pp = *getPlatform();
    GWindow window(&record);
    for (auto _ : state) libraryLines(pp, OBJECT, window, LINES_PER_ROUND);
    state.SetItemsProcessed(state.iterations() * LINES_PER_ROUND);
}

void CommandLines_reference(benchmark::State& state) {
    int fd = drainedPipe().writeEnd();
    for (auto _ : state) referenceLines(fd, OBJECT, &record, LINES_PER_ROUND);
    state.SetItemsProcessed(state.iterations() * LINES_PER_ROUND);
}

}  // namespace

BENCHMARK(CommandLines_corvanth)->Name("CommandLines/corvanth")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CommandLines_reference)
    ->Name("CommandLines/reference")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Command lines per second: the library's object commands, each built by the
// command encoder and written to a channel that a reader thread drains,
// against the same lines built with snprintf and written with write.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/socket.h>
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

const int LINES_PER_ROUND = 6000;

// A channel in place of the back end, and a thread that reads it empty. The
// library's link is a socket pair, as the library makes it for a back end;
// the pipe is for the reference that writes to a pipe.
class DrainedChannel {
public:
    DrainedChannel() {
        if (socketpair(AF_UNIX, SOCK_STREAM, 0, socketEnds) != 0 || pipe(pipeEnds) != 0) std::abort();
        socketReader = std::thread(drain, socketEnds[0]);
        pipeReader = std::thread(drain, pipeEnds[0]);
        connectLink(-1, socketEnds[1]);
    }
    ~DrainedChannel() {
        disconnectLink();
        close(socketEnds[1]);
        close(pipeEnds[1]);
        socketReader.join();
        pipeReader.join();
        close(socketEnds[0]);
        close(pipeEnds[0]);
    }
    int socketWriteEnd() const { return socketEnds[1]; }
    int pipeWriteEnd() const { return pipeEnds[1]; }

private:
    static void drain(int fd) {
        char buffer[1 << 16];
        while (read(fd, buffer, sizeof buffer) > 0) {
        }
    }

    int socketEnds[2];
    int pipeEnds[2];
    std::thread socketReader;
    std::thread pipeReader;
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
        writeLine(fd, "GObject.setLocation(\"0x%jx\", %.6g, %.6g)\n", address(obj), 12.5 + i,
                  1234567.0 / (i + 1));
        writeLine(fd, "GRect.create(\"0x%jx\", %.6g, %.6g)\n", address(obj), 100.0, 50.25);
        writeLine(fd, "GObject.setColor(\"0x%jx\", \"%s\")\n", address(obj), "#FF00FF");
        writeLine(fd, "GObject.setFilled(\"0x%jx\", %s)\n", address(obj), "true");
        writeLine(fd, "GWindow.draw(\"0x%jx\", \"0x%jx\")\n", address(window), address(obj));
        writeLine(fd, "GLabel.create(\"0x%jx\", \"%s\")\n", address(obj), "Score: 10");
    }
}

DrainedChannel& drainedChannel() {
    static DrainedChannel channel;
    return channel;
}

long storage = 0;
GObject* const OBJECT = reinterpret_cast<GObject*>(&storage);
GWindowData record;

void CommandLines_corvanth(benchmark::State& state) {
    drainedChannel();
    Platform& pp = *getPlatform();
    GWindow window(&record);
    for (auto _ : state) libraryLines(pp, OBJECT, window, LINES_PER_ROUND);
    state.SetItemsProcessed(state.iterations() * LINES_PER_ROUND);
}

void CommandLines_reference(benchmark::State& state, int fd) {
    for (auto _ : state) referenceLines(fd, OBJECT, &record, LINES_PER_ROUND);
    state.SetItemsProcessed(state.iterations() * LINES_PER_ROUND);
}

void CommandLines_referenceSocket(benchmark::State& state) {
    CommandLines_reference(state, drainedChannel().socketWriteEnd());
}

void CommandLines_referencePipe(benchmark::State& state) {
    CommandLines_reference(state, drainedChannel().pipeWriteEnd());
}

}  // namespace

// The library against the same lines written with one write each to the
// same kind of channel, and, as a second line, to a pipe.
BENCHMARK(CommandLines_corvanth)->Name("CommandLines/corvanth")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CommandLines_referenceSocket)
    ->Name("CommandLines/reference")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(CommandLines_referencePipe)
    ->Name("CommandLines/reference_pipe")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

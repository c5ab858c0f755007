// Windows through the stand-in back end.
//
// Ticks: a window of 10,000 rectangles, each moved once per timer tick; one
// iteration is one tick: 10,000 setLocation commands, then the event request
// that the stand-in answers with the next tick, after rewriting the picture.
// The figure is commands per second; the reference writes the same lines to
// cat, which reads them and does nothing else.
//
// PictureRewrite: the stand-in's cost of rewriting a window's picture after
// one of its N objects moved, for N from 1,000 to 100,000, against writing a
// file of the same size with the standard library. Items are objects, so the
// time per object shows how the cost grows.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "display.h"
#include "gevents.h"
#include "gobjects.h"
#include "gtimer.h"
#include "gwindow.h"
#include "private/link.h"

namespace {

const int SHAPES = 10000;

class Workspace {
public:
    Workspace() {
        char pattern[] = "/tmp/bench-windows-XXXXXX";
        if (mkdtemp(pattern) == nullptr) std::abort();
        dir = pattern;
    }
    ~Workspace() {
        if (std::system(("rm -rf '" + dir + "'").c_str()) != 0) {
            // A folder left in /tmp harms nothing.
        }
    }
    std::string dir;
};

const Workspace& workspace() {
    static Workspace space;
    return space;
}

// Starts the stand-in once, as a program's start-up would, with its console
// and pictures kept out of the way.
void startBackEnd() {
    static bool started = false;
    if (started) return;
    started = true;
    const char* path = std::getenv("PATH");
    setenv("PATH", (std::string(CORVANTH_STANDIN_BIN) + ":" + (path ? path : "/usr/bin:/bin")).c_str(), 1);
    setenv("CORVANTH_JAVA_PICTURES", workspace().dir.c_str(), 1);
    setenv("CORVANTH_JAVA_CONSOLE", "/dev/null", 1);
    setenv("CORVANTH_JAVA_INPUT", "/dev/null", 1);
    unsetenv("CORVANTH_JAVA_SCRIPT");
    unsetenv("CORVANTH_JAVA_TRANSCRIPT");
    setProgramName("bench_windows");
    initPipe();
}

void BM_Ticks_corvanth(benchmark::State& state) {
    startBackEnd();
    GWindow window(1000, 600);
    std::vector<GRect*> shapes;
    for (int i = 0; i < SHAPES; i++) {
        shapes.push_back(new GRect(i % 100 * 10, i / 100 * 6, 8, 4));
        window.add(shapes.back());
    }
    GTimer timer(1);
    timer.start();
    double step = 1;
    for (auto _ : state) {
        for (GRect* shape : shapes) shape->move(step, 0);
        step = -step;
        waitForEvent(TIMER_EVENT);
    }
    timer.stop();
    for (GRect* shape : shapes) {
        window.remove(shape);
        delete shape;
    }
    window.close();
    state.SetItemsProcessed(state.iterations() * (SHAPES + 1));
}

// The same lines, one write each as the library sends them, to cat.
void BM_Ticks_reference(benchmark::State& state) {
    int toCat[2];
    if (pipe(toCat) != 0) std::abort();
    pid_t cat = fork();
    if (cat == 0) {
        dup2(toCat[0], 0);
        close(toCat[0]);
        close(toCat[1]);
        execlp("sh", "sh", "-c", "cat >/dev/null", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(toCat[0]);
    std::vector<std::string> lines;
    for (int i = 0; i < SHAPES; i++) {
        lines.push_back("GObject.setLocation(\"0x55d0c8a41f20\", " + std::to_string(i % 100 * 10 + 1) + ", " +
                        std::to_string(i / 100 * 6) + ")\n");
    }
    lines.push_back("GEvent.waitForEvent(64)\n");
    for (auto _ : state) {
        for (const std::string& line : lines) {
            if (write(toCat[1], line.data(), line.size()) < 0) std::abort();
        }
    }
    close(toCat[1]);
    waitpid(cat, nullptr, 0);
    state.SetItemsProcessed(state.iterations() * (SHAPES + 1));
}

// A stand-in screen holding one window of n rectangles.
struct PictureScene {
    explicit PictureScene(int n) : display(console, "bench") {
        Scene& scene = display.scene();
        scene.createCompound("0xtop");
        scene.createWindow("0xw", 1000, 600, "0xtop");
        scene.setWindowVisible("0xw", true);
        for (int i = 0; i < n; i++) {
            std::string id = "0x" + std::to_string(i);
            scene.createRect(id, 8, 4);
            scene.setLocation(id, i % 100 * 10, i / 100 % 100 * 6);
            scene.add("0xtop", id);
        }
        display.showChanges();
    }
    Console console;
    Display display;
};

void BM_PictureRewrite_corvanth(benchmark::State& state) {
    setenv("CORVANTH_JAVA_PICTURES", workspace().dir.c_str(), 1);
    setenv("CORVANTH_JAVA_CONSOLE", "/dev/null", 1);
    PictureScene picture(static_cast<int>(state.range(0)));
    int x = 0;
    for (auto _ : state) {
        picture.display.scene().setLocation("0x0", ++x % 2, 0);
        picture.display.showChanges();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A file of the same size, written and renamed into place the same way.
void BM_PictureRewrite_reference(benchmark::State& state) {
    setenv("CORVANTH_JAVA_PICTURES", workspace().dir.c_str(), 1);
    setenv("CORVANTH_JAVA_CONSOLE", "/dev/null", 1);
    std::string path;
    {
        PictureScene scene(static_cast<int>(state.range(0)));
        path = workspace().dir + "/bench-window-1.svg";
    }
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string copy = workspace().dir + "/reference.svg";
    for (auto _ : state) {
        {
            std::ofstream out(copy + ".partial", std::ios::binary | std::ios::trunc);
            out << bytes;
        }
        std::rename((copy + ".partial").c_str(), copy.c_str());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_Ticks_corvanth)->Name("Ticks/corvanth")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Ticks_reference)->Name("Ticks/reference")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PictureRewrite_corvanth)
    ->Name("PictureRewrite/corvanth")
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PictureRewrite_reference)
    ->Name("PictureRewrite/reference")
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond);

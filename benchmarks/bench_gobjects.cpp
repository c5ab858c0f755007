// Hit tests and bounds on one compound of 100, 1,000 and 10,000 rectangles,
// against the same tests over a std::vector of minimal rectangles behind the
// same kind of virtual calls (reference_shapes.h). The hit test's point lies in no rectangle, so
// every query tries every child. The counter "per_shape" is the time per
// query divided by the number of shapes: it stays flat while the time per
// query grows linearly.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "gobjects.h"
#include "private/link.h"
#include "reference_shapes.h"

using namespace corvanth_detail;

namespace {

// The shapes' creation commands go to /dev/null in place of a back end.
class DiscardedLink {
public:
    DiscardedLink() : sink(open("/dev/null", O_WRONLY)) { connectLink(-1, sink); }
    ~DiscardedLink() {
        disconnectLink();
        close(sink);
    }
    DiscardedLink(const DiscardedLink&) = delete;
    DiscardedLink& operator=(const DiscardedLink&) = delete;

private:
    int sink;
};

// n rectangles of 4 by 3 on a grid with gaps between them.
struct RectangleGrid {
    explicit RectangleGrid(int n) {
        for (int i = 0; i < n; i++) {
            rects.push_back(std::make_unique<GRect>((i % 100) * 10.0, (i / 100) * 10.0, 4, 3));
            compound.add(rects.back().get());
        }
    }

    DiscardedLink link;
    GCompound compound;
    std::vector<std::unique_ptr<GRect>> rects;
};

std::vector<std::unique_ptr<Shape>> plainGrid(int n) {
    std::vector<std::unique_ptr<Shape>> shapes;
    for (int i = 0; i < n; i++) shapes.push_back(makePlainRect((i % 100) * 10.0, (i / 100) * 10.0, 4, 3));
    return shapes;
}

// Time per query and shape, in seconds.
void perShape(benchmark::State& state) {
    state.counters["per_shape"] =
        benchmark::Counter(static_cast<double>(state.range(0)),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A point in a gap of the grid, so no rectangle holds it.
const double MISS_X = 7;
const double MISS_Y = 7;

void HitTest_corvanth(benchmark::State& state) {
    RectangleGrid grid(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(grid.compound.contains(MISS_X, MISS_Y));
    perShape(state);
}

void HitTest_reference(benchmark::State& state) {
    auto shapes = plainGrid(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        bool hit = false;
        for (const auto& shape : shapes) {
            if (shape->contains(MISS_X, MISS_Y)) {
                hit = true;
                break;
            }
        }
        benchmark::DoNotOptimize(hit);
    }
    perShape(state);
}

void Bounds_corvanth(benchmark::State& state) {
    RectangleGrid grid(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(grid.compound.getBounds());
    perShape(state);
}

void Bounds_reference(benchmark::State& state) {
    auto shapes = plainGrid(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        double minX = 1e20, minY = 1e20, maxX = -1e20, maxY = -1e20;
        for (const auto& shape : shapes) {
            double x0, y0, x1, y1;
            shape->bounds(x0, y0, x1, y1);
            minX = std::min(minX, x0);
            minY = std::min(minY, y0);
            maxX = std::max(maxX, x1);
            maxY = std::max(maxY, y1);
        }
        benchmark::DoNotOptimize(minX + minY + maxX + maxY);
    }
    perShape(state);
}

}  // namespace

BENCHMARK(HitTest_corvanth)->Name("HitTest/corvanth")->RangeMultiplier(10)->Range(100, 10000);
BENCHMARK(HitTest_reference)->Name("HitTest/reference")->RangeMultiplier(10)->Range(100, 10000);
BENCHMARK(Bounds_corvanth)->Name("Bounds/corvanth")->RangeMultiplier(10)->Range(100, 10000);
BENCHMARK(Bounds_reference)->Name("Bounds/reference")->RangeMultiplier(10)->Range(100, 10000);

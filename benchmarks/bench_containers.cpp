// HashMap against std::unordered_map (put, and get in a shuffled order, with
// string keys shaped like the id tables' address texts and with keys of 20
// bytes), Map against std::map (put into a new map and get from a full one,
// with string keys shaped like colour names and with int keys, in a shuffled
// order), and Queue against std::deque (filling a new queue and draining it,
// warm and cold, and a steady stream through a queue that holds a few
// elements).
//
// Every benchmark but the cold queue pair starts from the same warm heap
// (warmHeap), so that a pair's figure does not depend on what ran before it.
// The cold pair runs each fill and drain in a fresh process
// (queue_first_growth), as a program pays for it the first time.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "fill_drain.h"
#include "hashmap.h"
#include "map.h"
#include "queue.h"

namespace {

// Leaves the allocator as a long-running program's is, whatever ran before:
// glibc serves a large block with a fresh mapping of its own, and gives the
// top of the heap back to the system, until freed blocks have raised both
// thresholds, up to 32 MB (and twice that) at most. A cold side then pays a
// page fault for every page it touches, on every run, where a warm one
// reuses its pages. One large block, freed, raises the thresholds to their
// highest; a second one, touched and freed, leaves that much of the heap
// mapped for both sides alike.
void warmHeap(const benchmark::State&) {
    const std::size_t LARGE = (32u << 20) - (64u << 10);
    for (bool touch : {false, true}) {
        char* block = static_cast<char*>(std::malloc(LARGE));
        if (block == nullptr) std::abort();
        if (touch) std::memset(block, 1, LARGE);
        benchmark::DoNotOptimize(block);
        std::free(block);
    }
}

// Keys like "0x55d1c3a4b2c0": the text of an object's address (14 bytes,
// short enough to live inside a std::string without an allocation).
std::vector<std::string> idKeys(int n) {
    std::vector<std::string> keys;
    char text[32];
    for (int i = 0; i < n; i++) {
        std::snprintf(text, sizeof text, "0x%llx", 0x55d1c3a40000ULL + 48ULL * static_cast<unsigned>(i));
        keys.push_back(text);
    }
    return keys;
}

// Keys like "GObject-0x0055d1c3a4": 20 bytes, too long for a string's own
// buffer.
std::vector<std::string> longKeys(int n) {
    std::vector<std::string> keys;
    char text[32];
    for (int i = 0; i < n; i++) {
        std::snprintf(text, sizeof text, "GObject-0x%010llx",
                      0x55d1c3a400ULL + 48ULL * static_cast<unsigned>(i));
        keys.push_back(text);
    }
    return keys;
}

// The keys of a benchmark whose arguments are the key count and the key
// length (14 or 20).
std::vector<std::string> keysFor(const benchmark::State& state) {
    int n = static_cast<int>(state.range(0));
    return state.range(1) == 20 ? longKeys(n) : idKeys(n);
}

// Puts every key into a new map.
void HashMapPut(benchmark::State& state) {
    const std::vector<std::string> keys = keysFor(state);
    for (auto _ : state) {
        HashMap<std::string, int> map;
        int value = 0;
        for (const std::string& key : keys) map.put(key, value++);
        benchmark::DoNotOptimize(map.get(keys[0]));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void UnorderedMapPut(benchmark::State& state) {
    const std::vector<std::string> keys = keysFor(state);
    for (auto _ : state) {
        std::unordered_map<std::string, int> map;
        int value = 0;
        for (const std::string& key : keys) map[key] = value++;
        benchmark::DoNotOptimize(map.find(keys[0]));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The keys of a benchmark, in a shuffled order that both sides share: looked
// up in the order they went in, a map that keeps its cells in insertion
// order would walk its memory in order, which a program's lookups seldom do.
std::vector<std::string> shuffledLookups(std::vector<std::string> keys) {
    std::shuffle(keys.begin(), keys.end(), std::mt19937(24680));
    return keys;
}

// Looks up every key of a filled map.
void HashMapGet(benchmark::State& state) {
    std::vector<std::string> keys = keysFor(state);
    HashMap<std::string, int> map;
    for (int i = 0; i < static_cast<int>(keys.size()); i++) map.put(keys[i], i);
    keys = shuffledLookups(keys);
    for (auto _ : state) {
        long sum = 0;
        for (const std::string& key : keys) sum += map.get(key);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void UnorderedMapGet(benchmark::State& state) {
    std::vector<std::string> keys = keysFor(state);
    std::unordered_map<std::string, int> map;
    for (int i = 0; i < static_cast<int>(keys.size()); i++) map[keys[i]] = i;
    keys = shuffledLookups(keys);
    for (auto _ : state) {
        long sum = 0;
        for (const std::string& key : keys) {
            auto found = map.find(key);
            sum += found == map.end() ? 0 : found->second;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// n distinct keys: strings like "COLOR_0012345", or ints.
template <typename Key>
std::vector<Key> orderedKeys(int n);
template <>
std::vector<std::string> orderedKeys<std::string>(int n) {
    std::vector<std::string> keys;
    char text[32];
    for (int i = 0; i < n; i++) {
        std::snprintf(text, sizeof text, "COLOR_%07d", i);
        keys.push_back(text);
    }
    return keys;
}
template <>
std::vector<int> orderedKeys<int>(int n) {
    std::vector<int> keys;
    for (int i = 0; i < n; i++) keys.push_back(i * 7);
    return keys;
}

template <typename Key>
std::vector<Key> shuffledKeys(const benchmark::State& state) {
    std::vector<Key> keys = orderedKeys<Key>(static_cast<int>(state.range(0)));
    std::shuffle(keys.begin(), keys.end(), std::mt19937(12345));
    return keys;
}

// Puts every key into a new map, through operator[]. The library's Map and
// std::map run this same code, so both sides do the same work.
template <typename Key, template <typename...> class MapOf>
void MapPut(benchmark::State& state) {
    const std::vector<Key> keys = shuffledKeys<Key>(state);
    for (auto _ : state) {
        MapOf<Key, int> map;
        int value = 0;
        for (const Key& key : keys) map[key] = value++;
        benchmark::DoNotOptimize(map.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Looks up every key of a full map, in another shuffled order, through
// operator[] (the library's Map's only way to read a value).
template <typename Key, template <typename...> class MapOf>
void MapGet(benchmark::State& state) {
    std::vector<Key> keys = shuffledKeys<Key>(state);
    MapOf<Key, int> map;
    for (int i = 0; i < static_cast<int>(keys.size()); i++) map[keys[i]] = i;
    std::shuffle(keys.begin(), keys.end(), std::mt19937(54321));
    for (auto _ : state) {
        long sum = 0;
        for (const Key& key : keys) sum += map[key];
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Fills a new queue with n elements, growing it on the way, then drains it.
// Both sides start from a new container each time, so both take fresh pages
// from the system where the allocator gave the last ones back; a queue that
// doubles touches about twice as many pages as a deque does.
void QueueFillDrain(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(fillAndDrainQueue(n));
    state.SetItemsProcessed(state.iterations() * n);
}

void DequeFillDrain(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(fillAndDrainDeque(n));
    state.SetItemsProcessed(state.iterations() * n);
}

// The seconds that queue_first_growth took to fill and drain its queue, in a
// fresh process; a negative number when the run failed.
double firstGrowthSeconds(const char* side, long n) {
    std::string command = std::string(QUEUE_FIRST_GROWTH_PATH) + " " + side + " " + std::to_string(n);
    FILE* run = popen(command.c_str(), "r");
    if (run == nullptr) return -1;
    long long nanoseconds = 0;
    long sum = 0;
    bool read = std::fscanf(run, "%lld %ld", &nanoseconds, &sum) == 2;
    bool ended = pclose(run) == 0;
    return read && ended ? static_cast<double>(nanoseconds) * 1e-9 : -1;
}

// The cold pair: the time of the fill and drain alone, not of starting the
// process around it.
void FirstGrowth(benchmark::State& state, const char* side) {
    for (auto _ : state) {
        double seconds = firstGrowthSeconds(side, static_cast<long>(state.range(0)));
        if (seconds < 0) {
            state.SkipWithError("queue_first_growth failed");
            break;
        }
        state.SetIterationTime(seconds);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

const int STEADY_DEPTH = 8;
const int STEADY_BATCH = 1000;

// One element in and one out, STEADY_BATCH times, through a queue that keeps
// holding STEADY_DEPTH elements, as the event queue does while a program
// keeps up with its events.
void QueueSteady(benchmark::State& state) {
    Queue<int> queue;
    for (int i = 0; i < STEADY_DEPTH; i++) queue.enqueue(i);
    for (auto _ : state) {
        long sum = 0;
        for (int i = 0; i < STEADY_BATCH; i++) {
            queue.enqueue(i);
            sum += queue.dequeue();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * STEADY_BATCH);
}

void DequeSteady(benchmark::State& state) {
    std::deque<int> queue;
    for (int i = 0; i < STEADY_DEPTH; i++) queue.push_back(i);
    for (auto _ : state) {
        long sum = 0;
        for (int i = 0; i < STEADY_BATCH; i++) {
            queue.push_back(i);
            sum += queue.front();
            queue.pop_front();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * STEADY_BATCH);
}

// Key counts 1e3 to 1e6, each with keys of 14 and of 20 bytes.
void mapSizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"keys", "bytes"});
    for (int length : {14, 20}) {
        for (int n : {1000, 10000, 100000, 1000000}) b->Args({n, length});
    }
}

void orderedMapSizes(benchmark::internal::Benchmark* b) {
    b->ArgName("keys");
    for (int n : {1000, 10000, 100000, 1000000}) b->Arg(n);
}

const int COLD_RUNS = 30;

void queueSizes(benchmark::internal::Benchmark* b) {
    b->ArgName("elements");
    for (int n : {1000, 10000, 100000, 1000000}) b->Arg(n);
}

}  // namespace

BENCHMARK(HashMapPut)->Name("HashMapPut/corvanth")->Apply(mapSizes)->Setup(warmHeap);
BENCHMARK(UnorderedMapPut)->Name("HashMapPut/reference")->Apply(mapSizes)->Setup(warmHeap);
BENCHMARK(HashMapGet)->Name("HashMapGet/corvanth")->Apply(mapSizes)->Setup(warmHeap);
BENCHMARK(UnorderedMapGet)->Name("HashMapGet/reference")->Apply(mapSizes)->Setup(warmHeap);
BENCHMARK(MapPut<std::string, Map>)->Name("MapPut<string>/corvanth")->Apply(orderedMapSizes)->Setup(warmHeap);
BENCHMARK(MapPut<std::string, std::map>)
    ->Name("MapPut<string>/reference")
    ->Apply(orderedMapSizes)
    ->Setup(warmHeap);
BENCHMARK(MapPut<int, Map>)->Name("MapPut<int>/corvanth")->Apply(orderedMapSizes)->Setup(warmHeap);
BENCHMARK(MapPut<int, std::map>)->Name("MapPut<int>/reference")->Apply(orderedMapSizes)->Setup(warmHeap);
BENCHMARK(MapGet<std::string, Map>)->Name("MapGet<string>/corvanth")->Apply(orderedMapSizes)->Setup(warmHeap);
BENCHMARK(MapGet<std::string, std::map>)
    ->Name("MapGet<string>/reference")
    ->Apply(orderedMapSizes)
    ->Setup(warmHeap);
BENCHMARK(MapGet<int, Map>)->Name("MapGet<int>/corvanth")->Apply(orderedMapSizes)->Setup(warmHeap);
BENCHMARK(MapGet<int, std::map>)->Name("MapGet<int>/reference")->Apply(orderedMapSizes)->Setup(warmHeap);
BENCHMARK(QueueFillDrain)->Name("QueueFillDrain/warm/corvanth")->Apply(queueSizes)->Setup(warmHeap);
BENCHMARK(DequeFillDrain)->Name("QueueFillDrain/warm/reference")->Apply(queueSizes)->Setup(warmHeap);
// A process start costs a millisecond or so, which the manual time leaves
// out but the run still takes: a fixed count of runs keeps a round short.
BENCHMARK_CAPTURE(FirstGrowth, corvanth, "corvanth")
    ->Name("QueueFillDrain/cold/corvanth")
    ->Apply(queueSizes)
    ->UseManualTime()
    ->Iterations(COLD_RUNS);
BENCHMARK_CAPTURE(FirstGrowth, reference, "reference")
    ->Name("QueueFillDrain/cold/reference")
    ->Apply(queueSizes)
    ->UseManualTime()
    ->Iterations(COLD_RUNS);
BENCHMARK(QueueSteady)->Name("QueueSteadyDepth8/corvanth")->Setup(warmHeap);
BENCHMARK(DequeSteady)->Name("QueueSteadyDepth8/reference")->Setup(warmHeap);

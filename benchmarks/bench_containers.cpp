// HashMap against std::unordered_map (put and get, string keys shaped like
// the id tables' address texts) and Queue against std::deque (enqueue then
// dequeue a batch).
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "hashmap.h"
#include "queue.h"
#include "ratio_main.h"

namespace {

// Keys like "0x55d1c3a4b2c0": the text of an object's address.
std::vector<std::string> idKeys(int n) {
    std::vector<std::string> keys;
    char text[32];
    for (int i = 0; i < n; i++) {
        std::snprintf(text, sizeof text, "0x%llx", 0x55d1c3a40000ULL + 48ULL * static_cast<unsigned>(i));
        keys.push_back(text);
    }
    return keys;
}

// Puts every key into a new map.
void HashMapPut(benchmark::State& state) {
    const std::vector<std::string> keys = idKeys(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        HashMap<std::string, int> map;
        int value = 0;
        for (const std::string& key : keys) map.put(key, value++);
        benchmark::DoNotOptimize(map.get(keys[0]));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void UnorderedMapPut(benchmark::State& state) {
    const std::vector<std::string> keys = idKeys(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::unordered_map<std::string, int> map;
        int value = 0;
        for (const std::string& key : keys) map[key] = value++;
        benchmark::DoNotOptimize(map.find(keys[0]));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Looks up every key of a filled map.
void HashMapGet(benchmark::State& state) {
    const std::vector<std::string> keys = idKeys(static_cast<int>(state.range(0)));
    HashMap<std::string, int> map;
    for (int i = 0; i < static_cast<int>(keys.size()); i++) map.put(keys[i], i);
    for (auto _ : state) {
        long sum = 0;
        for (const std::string& key : keys) sum += map.get(key);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void UnorderedMapGet(benchmark::State& state) {
    const std::vector<std::string> keys = idKeys(static_cast<int>(state.range(0)));
    std::unordered_map<std::string, int> map;
    for (int i = 0; i < static_cast<int>(keys.size()); i++) map[keys[i]] = i;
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

// Enqueues a batch and dequeues it again; the queue lives across batches,
// as the event queue does.
void QueueEnqueueDequeue(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Queue<int> queue;
    for (auto _ : state) {
        for (int i = 0; i < n; i++) queue.enqueue(i);
        long sum = 0;
        while (!queue.isEmpty()) sum += queue.dequeue();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void DequeEnqueueDequeue(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::deque<int> queue;
    for (auto _ : state) {
        for (int i = 0; i < n; i++) queue.push_back(i);
        long sum = 0;
        while (!queue.empty()) {
            sum += queue.front();
            queue.pop_front();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

}  // namespace

BENCHMARK(HashMapPut)->Name("HashMapPut/corvanth")->Arg(100)->Arg(10000);
BENCHMARK(UnorderedMapPut)->Name("HashMapPut/reference")->Arg(100)->Arg(10000);
BENCHMARK(HashMapGet)->Name("HashMapGet/corvanth")->Arg(100)->Arg(10000);
BENCHMARK(UnorderedMapGet)->Name("HashMapGet/reference")->Arg(100)->Arg(10000);
BENCHMARK(QueueEnqueueDequeue)->Name("QueueEnqueueDequeue/corvanth")->Arg(8)->Arg(1000);
BENCHMARK(DequeEnqueueDequeue)->Name("QueueEnqueueDequeue/reference")->Arg(8)->Arg(1000);

CORVANTH_BENCHMARK_MAIN();

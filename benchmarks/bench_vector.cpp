// Vector::add against std::vector::push_back.
#include <benchmark/benchmark.h>
#include <string>
#include <vector>

#include "vector.h"

namespace {

template <typename T>
T valueFor(int i);
template <>
int valueFor<int>(int i) {
    return i;
}
template <>
std::string valueFor<std::string>(int i) {
    return "line number " + std::to_string(i);
}

template <typename T>
void VectorAdd(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<T> values;
    for (int i = 0; i < n; i++) values.push_back(valueFor<T>(i));
    for (auto _ : state) {
        Vector<T> v;
        for (int i = 0; i < n; i++) v.add(values[i]);
        benchmark::DoNotOptimize(v.size());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

template <typename T>
void StdPushBack(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<T> values;
    for (int i = 0; i < n; i++) values.push_back(valueFor<T>(i));
    for (auto _ : state) {
        std::vector<T> v;
        for (int i = 0; i < n; i++) v.push_back(values[i]);
        benchmark::DoNotOptimize(v.size());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

}  // namespace

BENCHMARK(VectorAdd<int>)->Name("Add<int>/corvanth")->Arg(1 << 16);
BENCHMARK(StdPushBack<int>)->Name("Add<int>/reference")->Arg(1 << 16);
BENCHMARK(VectorAdd<std::string>)->Name("Add<string>/corvanth")->Arg(1 << 14);
BENCHMARK(StdPushBack<std::string>)->Name("Add<string>/reference")->Arg(1 << 14);

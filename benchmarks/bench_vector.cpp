// Vector against std::vector: add against push_back (called where the
// compiler may inline it, and through a call it may not inline), get against
// at (both check the index), a range loop against a range loop (neither
// checks), and insert in the middle against insert.
// Element counts from 1e3 to 1e6, ints and strings that need an allocation
// of their own.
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
std::vector<T> valuesFor(const benchmark::State& state) {
    std::vector<T> values;
    for (int i = 0; i < state.range(0); i++) values.push_back(valueFor<T>(i));
    return values;
}

template <typename T>
void VectorAdd(benchmark::State& state) {
    const std::vector<T> values = valuesFor<T>(state);
    for (auto _ : state) {
        Vector<T> v;
        for (const T& value : values) v.add(value);
        benchmark::DoNotOptimize(v.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

template <typename T>
void StdPushBack(benchmark::State& state) {
    const std::vector<T> values = valuesFor<T>(state);
    for (auto _ : state) {
        std::vector<T> v;
        for (const T& value : values) v.push_back(value);
        benchmark::DoNotOptimize(v.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// One call each, which the compiler is told not to inline: the cost of an
// add in code where it is not inlined.
template <typename T>
[[gnu::noinline]] void addOne(Vector<T>& v, const T& value) {
    v.add(value);
}

template <typename T>
[[gnu::noinline]] void pushBackOne(std::vector<T>& v, const T& value) {
    v.push_back(value);
}

template <typename T>
void VectorAddNotInlined(benchmark::State& state) {
    const std::vector<T> values = valuesFor<T>(state);
    for (auto _ : state) {
        Vector<T> v;
        for (const T& value : values) addOne(v, value);
        benchmark::DoNotOptimize(v.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

template <typename T>
void StdPushBackNotInlined(benchmark::State& state) {
    const std::vector<T> values = valuesFor<T>(state);
    for (auto _ : state) {
        std::vector<T> v;
        for (const T& value : values) pushBackOne(v, value);
        benchmark::DoNotOptimize(v.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Reads every element by index, through the checked accessor.
void VectorGet(benchmark::State& state) {
    Vector<int> v;
    for (int value : valuesFor<int>(state)) v.add(value);
    for (auto _ : state) {
        long sum = 0;
        for (int i = 0; i < v.size(); i++) sum += v.get(i);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void StdAt(benchmark::State& state) {
    const std::vector<int> v = valuesFor<int>(state);
    for (auto _ : state) {
        long sum = 0;
        for (std::size_t i = 0; i < v.size(); i++) sum += v.at(i);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Reads every element with a range loop, which checks no index. Strings are
// read through a reference, as a program's loop over its lines does.
template <typename T>
long weightOf(const T& value);
template <>
long weightOf<int>(const int& value) {
    return value;
}
template <>
long weightOf<std::string>(const std::string& value) {
    return static_cast<long>(value.size());
}

template <typename T>
void VectorRangeFor(benchmark::State& state) {
    Vector<T> v;
    for (const T& value : valuesFor<T>(state)) v.add(value);
    for (auto _ : state) {
        long sum = 0;
        for (const T& value : v) sum += weightOf(value);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

template <typename T>
void StdRangeFor(benchmark::State& state) {
    const std::vector<T> v = valuesFor<T>(state);
    for (auto _ : state) {
        long sum = 0;
        for (const T& value : v) sum += weightOf(value);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Builds a Vector of n elements by inserting each one in the middle.
template <typename T>
void VectorInsertMiddle(benchmark::State& state) {
    const std::vector<T> values = valuesFor<T>(state);
    for (auto _ : state) {
        Vector<T> v;
        for (const T& value : values) v.insert(v.size() / 2, value);
        benchmark::DoNotOptimize(v.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

template <typename T>
void StdInsertMiddle(benchmark::State& state) {
    const std::vector<T> values = valuesFor<T>(state);
    for (auto _ : state) {
        std::vector<T> v;
        for (const T& value : values) v.insert(v.begin() + static_cast<long>(v.size() / 2), value);
        benchmark::DoNotOptimize(v.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void elementCounts(benchmark::internal::Benchmark* b) {
    b->ArgName("elements");
    for (int n : {1000, 10000, 100000, 1000000}) b->Arg(n);
}

// Each insert shifts half the elements, so the time grows with the square.
void insertCounts(benchmark::internal::Benchmark* b) {
    b->ArgName("elements");
    for (int n : {1000, 10000}) b->Arg(n);
}

}  // namespace

BENCHMARK(VectorAdd<int>)->Name("Add<int>/corvanth")->Apply(elementCounts);
BENCHMARK(StdPushBack<int>)->Name("Add<int>/reference")->Apply(elementCounts);
BENCHMARK(VectorAdd<std::string>)->Name("Add<string>/corvanth")->Apply(elementCounts);
BENCHMARK(StdPushBack<std::string>)->Name("Add<string>/reference")->Apply(elementCounts);
BENCHMARK(VectorAddNotInlined<int>)->Name("AddNotInlined<int>/corvanth")->Apply(elementCounts);
BENCHMARK(StdPushBackNotInlined<int>)->Name("AddNotInlined<int>/reference")->Apply(elementCounts);
BENCHMARK(VectorAddNotInlined<std::string>)->Name("AddNotInlined<string>/corvanth")->Apply(elementCounts);
BENCHMARK(StdPushBackNotInlined<std::string>)->Name("AddNotInlined<string>/reference")->Apply(elementCounts);
BENCHMARK(VectorGet)->Name("Get<int>/corvanth")->Apply(elementCounts);
BENCHMARK(StdAt)->Name("Get<int>/reference")->Apply(elementCounts);
BENCHMARK(VectorRangeFor<int>)->Name("RangeFor<int>/corvanth")->Apply(elementCounts);
BENCHMARK(StdRangeFor<int>)->Name("RangeFor<int>/reference")->Apply(elementCounts);
BENCHMARK(VectorRangeFor<std::string>)->Name("RangeFor<string>/corvanth")->Apply(elementCounts);
BENCHMARK(StdRangeFor<std::string>)->Name("RangeFor<string>/reference")->Apply(elementCounts);
BENCHMARK(VectorInsertMiddle<int>)->Name("InsertMiddle<int>/corvanth")->Apply(insertCounts);
BENCHMARK(StdInsertMiddle<int>)->Name("InsertMiddle<int>/reference")->Apply(insertCounts);
BENCHMARK(VectorInsertMiddle<std::string>)->Name("InsertMiddle<string>/corvanth")->Apply(insertCounts);
BENCHMARK(StdInsertMiddle<std::string>)->Name("InsertMiddle<string>/reference")->Apply(insertCounts);

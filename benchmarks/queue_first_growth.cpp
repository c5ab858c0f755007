// Fills a new queue with n elements and drains it, once, in a process of its
// own, and prints the nanoseconds that took: what a program pays the first
// time a queue grows, from the heap as a fresh process has it, taking every
// page it touches from the system. bench_containers runs it for the
// library's Queue and for std::deque:
//   queue_first_growth corvanth|reference N
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fill_drain.h"

int main(int argc, char** argv) {
    bool library = argc == 3 && std::strcmp(argv[1], "corvanth") == 0;
    if (argc != 3 || (!library && std::strcmp(argv[1], "reference") != 0)) {
        std::fprintf(stderr, "usage: queue_first_growth corvanth|reference N\n");
        return 2;
    }
    int n = std::atoi(argv[2]);
    auto start = std::chrono::steady_clock::now();
    long sum = library ? fillAndDrainQueue(n) : fillAndDrainDeque(n);
    auto took = std::chrono::steady_clock::now() - start;
    // The sum goes out too, so that the work can't be left undone.
    std::printf("%lld %ld\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(took).count()),
                sum);
    return 0;
}

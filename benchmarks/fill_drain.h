// The work of the queue benchmarks, for the library's Queue and for its
// reference std::deque: fill a new queue with n elements, growing it on the
// way, then drain it, answering the sum so that the work can't be left
// undone. Shared by the warm pair in bench_containers and the cold pair's
// fresh processes in queue_first_growth.
#ifndef CORVANTH_BENCHMARKS_FILL_DRAIN_H
#define CORVANTH_BENCHMARKS_FILL_DRAIN_H

#include <deque>

#include "queue.h"

inline long fillAndDrainQueue(int n) {
    Queue<int> queue;
    for (int i = 0; i < n; i++) queue.enqueue(i);
    long sum = 0;
    while (!queue.isEmpty()) sum += queue.dequeue();
    return sum;
}

inline long fillAndDrainDeque(int n) {
    std::deque<int> queue;
    for (int i = 0; i < n; i++) queue.push_back(i);
    long sum = 0;
    while (!queue.empty()) {
        sum += queue.front();
        queue.pop_front();
    }
    return sum;
}

#endif

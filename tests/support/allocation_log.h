// AllocationLog: a test aid that watches the blocks the global operator new
// (and new[]) hands out while a log is open. Containers that grow without
// saying so (a HashMap's bucket vector, a Queue's ring buffer) show their
// growth as a new array of the grown size. Linking allocation_log.cpp into a
// test replaces the global allocation functions of that test program; they
// still allocate with malloc and free with free.
#ifndef CORVANTH_TESTS_ALLOCATION_LOG_H
#define CORVANTH_TESTS_ALLOCATION_LOG_H

#include <cstddef>

class AllocationLog {
public:
    // Starts watching; only one log may be open at a time.
    AllocationLog();
    ~AllocationLog();
    AllocationLog(const AllocationLog&) = delete;
    AllocationLog& operator=(const AllocationLog&) = delete;

    // The size of the largest block allocated since the log was opened or
    // last read (0 when none was); reading starts the next round.
    std::size_t takeLargest();
};

#endif

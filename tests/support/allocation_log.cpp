/*
 * Replaces every global scalar and array new and delete with malloc and free; while an
 * AllocationLog is open, each request raises the shared maximum in largest, which opening a log
 * resets and takeLargest reads and clears.
 */
#include "allocation_log.h"

#include <cstdlib>
#include <new>

namespace {

bool watching = false;
std::size_t largest = 0;

void* allocate(std::size_t size) {
    if (watching && size > largest) largest = size;
    // Asks for one byte on a zero-size request, since malloc(0) may return null and be taken for
    // failure; the size recorded stays 0.
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) throw std::bad_alloc();
    return block;
}

}  // namespace

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete[](void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}

AllocationLog::AllocationLog() {
    largest = 0;
    watching = true;
}

AllocationLog::~AllocationLog() {
    watching = false;
}

std::size_t AllocationLog::takeLargest() {
    std::size_t result = largest;
    largest = 0;
    return result;
}

// The growth step shared by the containers. Their sizes are int, so a
// doubling near the top of the int range has to stop at the largest int
// rather than overflow into a negative size, and a container already that
// large has nowhere left to grow.
#ifndef CORVANTH_PRIVATE_CAPACITY_H
#define CORVANTH_PRIVATE_CAPACITY_H

#include <climits>

#include "error.h"

namespace corvanth_detail {

// The capacity to grow to from current when the container asks for wanted
// (computed in long long, so it cannot overflow): wanted, but no more than
// INT_MAX. Raises error(fullMessage) when current is INT_MAX already.
inline int grownCapacity(int current, long long wanted, const char* fullMessage) {
    if (current == INT_MAX) error(fullMessage);
    return wanted > INT_MAX ? INT_MAX : static_cast<int>(wanted);
}

}  // namespace corvanth_detail

#endif

// Failures of system calls, raised the one way the library reports them.
#ifndef CORVANTH_PRIVATE_SYSTEMERROR_H
#define CORVANTH_PRIVATE_SYSTEMERROR_H

#include <cstring>
#include <string>

#include "error.h"

namespace corvanth_detail {

// Raises operation, ": " and the system's text for errorNumber.
[[noreturn]] inline void systemError(const std::string& operation, int errorNumber) {
    error(operation + ": " + std::strerror(errorNumber));
}

}  // namespace corvanth_detail

#endif

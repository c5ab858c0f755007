#include "exceptions.h"

namespace exceptions {

static std::string PROGRAM_NAME;

void setProgramNameForStackTrace(char* path) {
    PROGRAM_NAME = path == nullptr ? "" : path;
}

std::string getProgramNameForStackTrace() {
    return PROGRAM_NAME;
}

}  // namespace exceptions

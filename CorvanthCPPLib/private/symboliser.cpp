// The symboliser's built-in path is the one thing that differs between the
// library in the build tree and the installed one, so it is compiled on its
// own, once for each (CORVANTH_BUILT_IN_SYMBOLISER).
#include "private/symboliser.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace stacktrace {

namespace {

const char* const SYMBOLISER_VARIABLE = "CORVANTH_SYMBOLISER";

bool pathWasSet = false;

// Made on first use and never freed: a crash may be reported from a
// program's own static initialisers or destructors.
std::string& symboliserPath() {
    static std::string& path = *new std::string;
    return path;
}

}  // namespace

std::string getSymboliserPath() {
    if (pathWasSet) return symboliserPath();
    const char* named = std::getenv(SYMBOLISER_VARIABLE);
    if (named != nullptr && *named != '\0') return named;
    return CORVANTH_BUILT_IN_SYMBOLISER;
}

void setSymboliserPath(const std::string& path) {
    symboliserPath() = path;
    pathWasSet = true;
}

bool symboliserCanRun(const std::string& path) {
    struct stat status;
    return !path.empty() && path[0] == '/' && stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           access(path.c_str(), X_OK) == 0;
}

}  // namespace stacktrace

// The symboliser's path is the one thing that differs between the library in
// the build tree and the installed one, so it is compiled on its own, once
// for each (CORVANTH_SYMBOLISER).
#include "private/symboliser.h"

namespace stacktrace {

namespace {

std::string symboliserPath = CORVANTH_SYMBOLISER;

}  // namespace

std::string getSymboliserPath() {
    return symboliserPath;
}

void setSymboliserPath(const std::string& path) {
    symboliserPath = path;
}

}  // namespace stacktrace

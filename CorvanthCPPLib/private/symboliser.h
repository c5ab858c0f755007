// Which symboliser a capture runs. The build fixes the real one's absolute
// path; tests put a scripted tool in its place.
#ifndef CORVANTH_SYMBOLISER_H
#define CORVANTH_SYMBOLISER_H

#include <string>

namespace stacktrace {

// The absolute path of the symboliser that captures run.
std::string getSymboliserPath();

// Makes later captures run the tool at path instead.
void setSymboliserPath(const std::string& path);

}  // namespace stacktrace

#endif

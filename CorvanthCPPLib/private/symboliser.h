// Which symboliser a capture runs. The build fixes the real one's absolute
// path; the environment variable CORVANTH_SYMBOLISER names another at run
// time (the console runner sets it, so a moved installation keeps its source
// lines); tests put a scripted tool in its place.
#ifndef CORVANTH_SYMBOLISER_H
#define CORVANTH_SYMBOLISER_H

#include <string>

namespace stacktrace {

// The path of the symboliser that captures run: the one last given to
// setSymboliserPath, else CORVANTH_SYMBOLISER when set and not empty, else
// the one this build fixed.
std::string getSymboliserPath();

// Makes later captures run the tool at path instead.
void setSymboliserPath(const std::string& path);

// Whether the tool at path can be run: an absolute path to an executable
// regular file. A capture runs no other, since the shell would look a bare
// name up on PATH and answer a missing tool with a message of its own.
bool symboliserCanRun(const std::string& path);

}  // namespace stacktrace

#endif

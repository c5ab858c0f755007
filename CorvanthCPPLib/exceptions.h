// The crash reporter: what it needs to know about the running program.
#ifndef CORVANTH_EXCEPTIONS_H
#define CORVANTH_EXCEPTIONS_H

#include <string>

namespace exceptions {

// Stores the executable path, unchanged, for the stack-trace symboliser.
// A null path stores "".
void setProgramNameForStackTrace(char* path);

// The stored executable path, or "" when none was set.
std::string getProgramNameForStackTrace();

}  // namespace exceptions

#endif

// The exercise's entry sequence: main saves the standard streams' buffers,
// hands over to startupMain, which runs Main, and gives the buffers back
// once it returns. The test programs that stand in for the exercise link
// this same file with a Main of their own.

#include <cstdlib>
#include <exception>
#include <iostream>

#include "startup.h"

namespace {

// The terminate handler in force when main started.
std::terminate_handler terminateBeforeMain = nullptr;

// An exception that escapes startupMain ends the program here, through the
// terminate handler. main does not catch it: a catch would unwind the stack
// first, and the crash reporter's trace of where it was raised could then
// only show main. The input stream gets its own buffer back on the way out,
// unless the crash reporter has taken over terminating.
[[noreturn]] void restoreInputAndTerminate() {
    std::cin.rdbuf(savein);
    terminateBeforeMain();
    std::abort();
}

}  // namespace

int main(int argc, char** argv) {
    _mainFlags = 4;
    savein = std::cin.rdbuf();
    saveout = std::cout.rdbuf();
    saveerr = std::cerr.rdbuf();
    terminateBeforeMain = std::set_terminate(restoreInputAndTerminate);
    int result = startupMain(argc, argv);
    std::cout.flush();
    std::cerr.flush();
    std::cin.rdbuf(savein);
    std::cout.rdbuf(saveout);
    std::cerr.rdbuf(saveerr);
    return result;
}

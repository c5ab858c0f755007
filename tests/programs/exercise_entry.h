// The console exercise's entry sequence, step for step, for the probe
// programs: a probe's main hands over to runLikeTheExercise, so that what the
// tests see of a probe holds for the exercise too.
#ifndef CORVANTH_TESTS_EXERCISE_ENTRY_H
#define CORVANTH_TESTS_EXERCISE_ENTRY_H

#include <cstdlib>
#include <exception>
#include <iostream>

#include "startup.h"

// The terminate handler in force when main started.
inline std::terminate_handler terminateBeforeMain = nullptr;

// As the exercise does: an exception that escapes startupMain ends the
// program through the terminate handler, with the input stream's own buffer
// given back first.
[[noreturn]] inline void restoreInputAndTerminate() {
    std::cin.rdbuf(savein);
    terminateBeforeMain();
    std::abort();
}

// Saves the standard streams' buffers, runs startupMain, and gives the
// buffers back once it returns.
inline int runLikeTheExercise(int argc, char** argv) {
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

#endif

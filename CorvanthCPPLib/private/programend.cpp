#include "private/programend.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace corvanth_detail {

namespace {

void (*consoleEndStep)() noexcept = nullptr;
void (*linkEndStep)() noexcept = nullptr;
bool failed = false;

// At the program's end, after the clean-up of every other static object of
// the program, which may still write to the console.
void endTheProgram() {
    if (consoleEndStep != nullptr) consoleEndStep();
    if (linkEndStep != nullptr) linkEndStep();
    if (!failed) return;
    std::cout.flush();
    std::cerr.flush();
    std::clog.flush();
    std::fflush(nullptr);
    _exit(EXIT_FAILURE);
}

// Registered ahead of the program's static objects, so that it runs after
// their clean-up.
__attribute__((constructor(101))) void endTheProgramLast() {
    std::atexit(endTheProgram);
}

}  // namespace

void setConsoleEndStep(void (*step)() noexcept) {
    consoleEndStep = step;
}

void setLinkEndStep(void (*step)() noexcept) {
    linkEndStep = step;
}

void endWithFailure() noexcept {
    failed = true;
}

}  // namespace corvanth_detail

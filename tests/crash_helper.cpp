// A program that fails on request, for the crash reporter's tests:
//
//     NOCONSOLE=t crash_helper SCENARIO
//
// It starts as the exercise does (main hands over to startupMain, which runs
// Main), writes "started" on the standard output without a line end, and
// then plays the scenario, normally with the reporter switched on. The
// functions that fail have names of their own, so that traces show them.

#include <signal.h>

#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <stdexcept>
#include <string>

#include "error.h"
#include "exceptions.h"
#include "private/crash_reporter.h"
#include "startup.h"

namespace {

struct Unknown {};

class ExceptionWithThrowingWhat : public std::exception {
public:
    const char* what() const noexcept override;
};

[[noreturn]] __attribute__((noinline)) void throwFromWhat() {
    throw std::runtime_error("from what()");
}

const char* ExceptionWithThrowingWhat::what() const noexcept {
    throwFromWhat();
}

void printHandledSignals() {
    for (int signum : exceptions::handledSignals()) std::cout << " " << signum;
    std::cout << ";";
}

// Switches the reporter on, on, off and on, writing the handled signals after
// each step and whether switching off gave the terminate handler back.
void reportSwitching() {
    std::terminate_handler before = std::get_terminate();
    exceptions::setTopLevelExceptionHandlerEnabled(true);
    printHandledSignals();
    std::terminate_handler reporter = std::get_terminate();
    exceptions::setTopLevelExceptionHandlerEnabled(true);
    printHandledSignals();
    std::cout << (std::get_terminate() == reporter ? " same handler;" : " handler replaced;");
    exceptions::setTopLevelExceptionHandlerEnabled(false);
    printHandledSignals();
    std::cout << (std::get_terminate() == before ? " restored;" : " not restored;");
    exceptions::setTopLevelExceptionHandlerEnabled(true);
    printHandledSignals();
    std::cout << (std::get_terminate() == reporter ? " on again" : " other handler");
}

}  // namespace

__attribute__((noinline)) void raiseError() {
    error("x");  // raiseError raises here
}

__attribute__((noinline)) void dereferenceNull() {
    volatile int* volatile pointer = nullptr;
    *pointer = 1;
}

__attribute__((noinline)) void divideByZero() {
    volatile int dividend = 1;
    volatile int zero = 0;
    volatile int quotient = dividend / zero;
    (void)quotient;
}

__attribute__((noinline)) void executeIllegalInstruction() {
    __builtin_trap();
}

__attribute__((noinline)) void callSignalHandler(int signum) {
    exceptions::corvanthCppLibPosixSignalHandler(signum, nullptr, nullptr);
    asm volatile("");
}

int Main() {
    std::string scenario = getArgumentCount() > 1 ? getArguments()[1] : "";
    std::cout << "started";
    if (scenario == "switching") {
        reportSwitching();
        return 0;
    }
    exceptions::setTopLevelExceptionHandlerEnabled(true);
    if (scenario == "error") {
        raiseError();  // Main calls raiseError here
    } else if (scenario == "int") {
        throw 42;
    } else if (scenario == "long") {
        throw -7L;
    } else if (scenario == "char") {
        throw 'q';
    } else if (scenario == "bool") {
        throw true;
    } else if (scenario == "double") {
        throw 1234567.0;
    } else if (scenario == "float") {
        throw 1.5f;
    } else if (scenario == "unsigned") {
        throw 7u;
    } else if (scenario == "string") {
        throw std::string("the string");
    } else if (scenario == "empty-string") {
        throw std::string();
    } else if (scenario == "c-string") {
        throw "the literal";
    } else if (scenario == "null-c-string") {
        throw static_cast<const char*>(nullptr);
    } else if (scenario == "runtime-error") {
        throw std::runtime_error("went wrong");
    } else if (scenario == "empty-what") {
        throw std::runtime_error("");
    } else if (scenario == "unknown") {
        throw Unknown();
    } else if (scenario == "placeholder-text") {
        throw std::string("An exception (unknown exception details)");
    } else if (scenario == "throwing-what") {
        throw ExceptionWithThrowingWhat();
    } else if (scenario == "terminate") {
        std::terminate();
    } else if (scenario == "segv") {
        dereferenceNull();
    } else if (scenario == "fpe") {
        divideByZero();
    } else if (scenario == "ill") {
        executeIllegalInstruction();
    } else if (scenario == "abrt") {
        std::abort();
    } else if (scenario == "stack-overflow") {
        callSignalHandler(static_cast<int>(0xdeadbeefu));
    } else if (scenario == "sigint") {
        callSignalHandler(SIGINT);
    } else if (scenario == "other-signal") {
        callSignalHandler(SIGUSR1);
    } else if (scenario == "off-then-fpe") {
        exceptions::setTopLevelExceptionHandlerEnabled(false);
        divideByZero();
    } else if (scenario == "off-then-throw") {
        exceptions::setTopLevelExceptionHandlerEnabled(false);
        throw 42;
    }
    std::cout << " and ended";
    return 0;
}

int main(int argc, char** argv) {
    return startupMain(argc, argv);
}

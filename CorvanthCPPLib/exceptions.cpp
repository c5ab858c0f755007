#include "exceptions.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <iomanip>
#include <iostream>

#include "error.h"
#include "private/crash_reporter.h"
#include "private/link.h"
#include "private/symboliser.h"
#include "stacktrace/call_stack.h"
#include "strlib.h"

using namespace corvanth_detail;

namespace exceptions {

// Made on first use and never freed, like every state of the reporter that
// is not a plain value: a program may switch the reporter on, or name
// itself, from its own static initialisers, which run before the library's,
// and a signal may come after the static destructors have run.
std::vector<int>& handledSignals() {
    static std::vector<int>& signals = *new std::vector<int>;
    return signals;
}

namespace {

std::string& programName() {
    static std::string& name = *new std::string;
    return name;
}

bool topLevelExceptionHandlerEnabled = false;
std::terminate_handler old_terminate = nullptr;

// Set once the terminate handler has started: anything inside it that calls
// std::terminate again (a what() that throws, say) ends the program at once.
bool terminateHandlerRunning = false;

// Not a signal: the number with which the signal handler reports a stack
// overflow. As an int it is -559038737.
const int STACK_OVERFLOW = static_cast<int>(0xdeadbeefu);

const char* const KIND_PLACEHOLDER = "An exception";
const char* const DETAILS_PLACEHOLDER = "(unknown exception details)";

// What the report says about the exception in flight. Empty details leave
// the placeholder in the report.
struct Failure {
    std::string kind;
    std::string details;
};

std::string textOrEmpty(const char* text) {
    return text == nullptr ? "" : text;
}

// The first matching clause decides: an ErrorException is never reported as
// a general exception, and no arithmetic conversion takes place (a thrown
// unsigned or float is an unknown exception).
Failure classify(const std::exception_ptr& inFlight) {
    // With nothing in flight (a direct call of std::terminate) there is
    // nothing to throw again.
    if (!inFlight) return {KIND_PLACEHOLDER, ""};
    try {
        std::rethrow_exception(inFlight);
    } catch (const ErrorException& ex) {
        return {"An ErrorException", textOrEmpty(ex.what())};
    } catch (const std::exception& ex) {
        return {"A C++ exception", textOrEmpty(ex.what())};
    } catch (std::string text) {
        return {"A string exception", text};
    } catch (const char* text) {
        return {"A string exception", textOrEmpty(text)};
    } catch (int value) {
        return {"An int exception", integerToString(value)};
    } catch (long value) {
        return {"A long exception", longToString(value)};
    } catch (char value) {
        return {"A char exception", charToString(value)};
    } catch (bool value) {
        return {"A bool exception", boolToString(value)};
    } catch (double value) {
        return {"A double exception", realToString(value)};
    } catch (...) {
        return {KIND_PLACEHOLDER, ""};
    }
}

void printErrorHint(std::ostream& out) {
    out << " *** Since your program crashed due to an ErrorException, " << std::endl
        << " *** you should try setting a breakpoint at the error() function" << std::endl
        << " *** and then obtain a backtrace when the debugger stops your" << std::endl
        << " *** program there." << std::endl
        << " ***" << std::endl;
}

void signalHandlerDisable() {
    for (int signum : handledSignals()) signal(signum, SIG_DFL);
}

void reportExceptionInFlight() {
    std::string report = std::string("\n") + " ***\n" + " *** CORVANTH-DREVANNE C++ LIBRARY\n" + " *** " +
                         KIND_PLACEHOLDER + " occurred during program execution: \n" + " *** " +
                         DETAILS_PLACEHOLDER + "\n" + " ***\n";
    Failure failure = classify(std::current_exception());
    stringReplaceInPlace(report, KIND_PLACEHOLDER, failure.kind, -1);
    if (!failure.details.empty()) stringReplaceInPlace(report, DETAILS_PLACEHOLDER, failure.details, -1);
    std::cout.flush();
    std::cerr << report;
    printStackTrace(std::cerr);
    if (failure.kind == "An ErrorException") printErrorHint(std::cerr);
}

[[noreturn]] void corvanthCppLibTerminateHandler() {
    if (terminateHandlerRunning) std::abort();
    terminateHandlerRunning = true;
    signalHandlerDisable();
    try {
        reportExceptionInFlight();
    } catch (...) {
        // A report that fails half-way still ends the program here.
    }
    closeLinkAndWaitForBackEnd();
    std::abort();
}

void describeSignal(int signum, const char*& kind, const char*& details) {
    switch (signum) {
    case SIGSEGV:
        kind = "A segmentation fault";
        details =
            "This typically happens when you try to dereference a pointer\n *** that is NULL or invalid.";
        break;
    case SIGABRT:
        kind = "An abort error";
        details = "This error is thrown by system functions that detect corrupt state.";
        break;
    case SIGILL:
        kind = "An illegal instruction error";
        details = "This typically happens when you have corrupted your program's memory.";
        break;
    case SIGFPE:
        kind = "An arithmetic error";
        details = "This typically happens when you divide by 0 or produce an overflow.";
        break;
    case SIGINT:
        kind = "An interrupt error";
        details = "This typically happens when your code timed out because it was stuck in an infinite loop.";
        break;
    case STACK_OVERFLOW:
        kind = "A stack overflow";
        details = "This can happen when you have a function that calls itself infinitely.";
        break;
    default: break;
    }
}

void corvanthCppLibSignalHandler(int signum) {
    signalHandlerDisable();
    const char* kind = "A fatal error";
    const char* details = "No details were provided about the error.";
    describeSignal(signum, kind, details);
    try {
        std::cerr << std::endl
                  << " ***" << std::endl
                  << " *** CORVANTH-DREVANNE C++ LIBRARY" << std::endl
                  << " *** " << kind << " occurred during program execution." << std::endl
                  << " *** " << details << std::endl
                  << " ***" << std::endl;
        printStackTrace();
        std::cerr.flush();
    } catch (...) {
        // The signal is raised again even when the report could not be written.
    }
    closeLinkAndWaitForBackEnd();
    raise(signum == STACK_OVERFLOW ? SIGABRT : signum);
}

void signalHandlerEnable() {
    handledSignals() = {SIGSEGV, SIGILL, SIGFPE, SIGABRT};
    for (int signum : handledSignals()) signal(signum, corvanthCppLibSignalHandler);
}

// Names as a beginner knows them: "std::" dropped, stream and string class
// names shortened.
void replaceLibraryNames(std::string& name) {
    static const char* const REPLACEMENTS[][2] = {
        {"std::", ""},
        {"basic_ostream", "ostream"},
        {"basic_istream", "istream"},
        {"basic_ofstream", "ofstream"},
        {"basic_ifstream", "ifstream"},
        {"basic_string", "string"},
    };
    for (const auto& replacement : REPLACEMENTS) {
        stringReplaceInPlace(name, replacement[0], replacement[1], -1);
    }
}

// Removes every bracketed template argument list, nested ones included. A
// "<" without its ">" (as in operator<<) stays.
void removeTemplateArguments(std::string& name) {
    int start = stringIndexOf(name, "<", 0);
    while (start >= 0) {
        int depth = 1;
        std::string::size_type end = static_cast<std::string::size_type>(start) + 1;
        for (; end < name.size(); end++) {
            if (name[end] == '<') depth++;
            if (name[end] == '>' && --depth == 0) break;
        }
        if (depth == 0) {
            name.erase(static_cast<std::string::size_type>(start), end - start + 1);
            start = stringIndexOf(name, "<", start);
        } else {
            start = stringIndexOf(name, "<", start + 1);
        }
    }
}

// Frames of the runtime, of the reporter itself, of the library's start-up
// and of a few platform entry routines.
bool shouldFilterOutFromStackTrace(const std::string& name) {
    static const char* const HIDDEN_NAMES[] = {"??", "error(string)", "error", "startupMain(int, char**)"};
    static const char* const HIDDEN_PARTS[] = {
        "stacktrace::",
        "testing::",
        "printStackTrace",
        "corvanthCppLibSignalHandler",
        "corvanthCppLibPosixSignalHandler",
        "corvanthCppLibTerminateHandler",
        "InitializeExceptionChain",
        "BaseThreadInitThunk",
        "GetProfileString",
        "KnownExceptionFilter",
        "UnhandledException",
        "crtexe.c",
        "_sigtramp",
        "autograderMain",
    };
    if (startsWith(name, "__")) return true;
    for (const char* hidden : HIDDEN_NAMES) {
        if (name == hidden) return true;
    }
    for (const char* hidden : HIDDEN_PARTS) {
        if (name.find(hidden) != std::string::npos) return true;
    }
    return false;
}

std::string locationText(const stacktrace::entry& frame) {
    if (frame.lineStr == "?? ??:0") return "(unknown)";
    if (!frame.lineStr.empty()) return frame.lineStr;
    if (frame.line > 0) return "line " + integerToString(static_cast<int>(frame.line));
    return "";
}

void writeNotes(std::ostream& out) {
    out << " ***" << std::endl
        << " *** NOTE:" << std::endl
        << " *** Any line numbers listed above are approximate." << std::endl
        << " *** To learn more about why the program crashed, we" << std::endl
        << " *** suggest running your program under the debugger." << std::endl
        << " ***" << std::endl;
}

}  // namespace

void setProgramNameForStackTrace(char* path) {
    programName() = path == nullptr ? "" : path;
}

std::string getProgramNameForStackTrace() {
    return programName();
}

void setTopLevelExceptionHandlerEnabled(bool enabled) {
    if (!topLevelExceptionHandlerEnabled && enabled) {
        stacktrace::prepareCapture();
        old_terminate = std::set_terminate(corvanthCppLibTerminateHandler);
        signalHandlerEnable();
    } else if (topLevelExceptionHandlerEnabled && !enabled) {
        std::set_terminate(old_terminate);
    }
    topLevelExceptionHandlerEnabled = enabled;
}

bool getTopLevelExceptionHandlerEnabled() {
    return topLevelExceptionHandlerEnabled;
}

void corvanthCppLibPosixSignalHandler(int signum, siginfo_t*, void*) {
    corvanthCppLibSignalHandler(signum);
}

void printStackTrace(std::ostream& out) {
    stacktrace::call_stack trace(0);
    std::string symboliser = stacktrace::getSymboliserPath();
    writeStackTrace(out, trace.stack, stacktrace::getFakeCallStackPointer(),
                    stacktrace::symboliserCanRun(symboliser) ? "" : symboliser);
}

void printStackTrace() {
    printStackTrace(std::cerr);
}

void writeStackTrace(std::ostream& out, std::vector<stacktrace::entry> frames, void* fakeCallStackPointer,
                     const std::string& unrunnableSymboliser) {
    int width = 0;
    int shown = 0;
    for (stacktrace::entry& frame : frames) {
        replaceLibraryNames(frame.function);
        removeTemplateArguments(frame.function);
        if (shouldFilterOutFromStackTrace(frame.function)) continue;
        width = std::max(width, static_cast<int>(frame.lineStr.size()));
        shown++;
    }
    if (shown == 0) {
        out << " *** No useful stack trace available." << std::endl << " ***" << std::endl;
        return;
    }
    out << (width > 0 ? " *** Stack trace (line numbers are approximate):" : " *** Stack trace:")
        << std::endl;
    for (stacktrace::entry frame : frames) {
        if (shouldFilterOutFromStackTrace(frame.function)) continue;
        if (startsWith(frame.function, "Main(")) frame.function.replace(0, 5, "main(");
        out << " *** " << std::left << std::setw(width) << locationText(frame) << "  " << frame.function
            << std::endl;
        if (frame.function == "main()") break;
    }
    if (frames.size() == 1 && frames[0].address == fakeCallStackPointer) {
        out << " *** (partial stack due to crash)" << std::endl;
    }
    if (!unrunnableSymboliser.empty()) {
        out << " *** (No file names or line numbers: the symboliser " << unrunnableSymboliser
            << " cannot be run; set CORVANTH_SYMBOLISER to its path.)" << std::endl;
    }
    writeNotes(out);
}

}  // namespace exceptions

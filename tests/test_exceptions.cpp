// The crash reporter: the stack-trace block, and whole reports of programs
// that die with the reporter on (run as the crash_helper program).
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "exceptions.h"
#include "private/crash_reporter.h"
#include "stacktrace/call_stack.h"
#include "support/scripted_symboliser.h"
#include "support/subprocess.h"

namespace {

// WITH_LINES heads a listing in which some frame has location text, WITHOUT_LINES one in which
// none has; a bare line number does not count.
const std::string WITH_LINES = " *** Stack trace (line numbers are approximate):\n";
const std::string WITHOUT_LINES = " *** Stack trace:\n";
// The whole block when no frame is left to list.
const std::string NO_TRACE = " *** No useful stack trace available.\n ***\n";
// Follows the frames when the listing holds one frame at the fake call-stack pointer.
const std::string PARTIAL = " *** (partial stack due to crash)\n";
// Ends every block that lists frames; a report's tail starts with it.
const std::string NOTES =
    " ***\n"
    " *** NOTE:\n"
    " *** Any line numbers listed above are approximate.\n"
    " *** To learn more about why the program crashed, we\n"
    " *** suggest running your program under the debugger.\n"
    " ***\n";
// Follows NOTES only in reports of an escaped ErrorException.
const std::string HINT =
    " *** Since your program crashed due to an ErrorException, \n"
    " *** you should try setting a breakpoint at the error() function\n"
    " *** and then obtain a backtrace when the debugger stops your\n"
    " *** program there.\n"
    " ***\n";
// Note written once, after the frames and any PARTIAL line and before NOTES, naming the symboliser
// as given.
std::string cannotRun(const std::string& symboliser) {
    return " *** (No file names or line numbers: the symboliser " + symboliser +
           " cannot be run; set CORVANTH_SYMBOLISER to its path.)\n";
}
// Details shown when a thrown value's text is missing or empty.
const char* const UNKNOWN_DETAILS = "(unknown exception details)";

// Builds a captured frame; the defaults mean no location text, no line number and a null address.
stacktrace::entry frame(const std::string& function, const std::string& lineStr = "", size_t line = 0,
                        void* address = nullptr) {
    stacktrace::entry result;
    result.function = function;
    result.lineStr = lineStr;
    result.line = line;
    result.address = address;
    return result;
}

// Runs writeStackTrace into a string; the defaults are a null fake call-stack pointer and no
// unrunnable symboliser.
std::string written(const std::vector<stacktrace::entry>& frames, void* fakeCallStackPointer = nullptr,
                    const std::string& unrunnableSymboliser = "") {
    std::ostringstream out;
    exceptions::writeStackTrace(out, frames, fakeCallStackPointer, unrunnableSymboliser);
    return out.str();
}

// Any non-null address; only whether it equals the fake call-stack pointer matters.
void* const SOME_ADDRESS = reinterpret_cast<void*>(0x401136);

}  // namespace

// Nothing is set before the first call; each path, blanks, quotes and shell characters included,
// comes back unchanged, and null resets to the empty text.
TEST(ProgramNameForStackTrace, StoresThePathUnchanged) {
    EXPECT_EQ(exceptions::getProgramNameForStackTrace(), "");
    for (std::string path : {"reverse", "./dir with blanks/it's \"$(x)\"`y`", ""}) {
        // &path[0] passes the string's own writable characters.
        exceptions::setProgramNameForStackTrace(&path[0]);
        EXPECT_EQ(exceptions::getProgramNameForStackTrace(), path);
    }
    exceptions::setProgramNameForStackTrace(nullptr);
    EXPECT_EQ(exceptions::getProgramNameForStackTrace(), "");
}

TEST(StackTraceBlock, LaysOutTheFramesDownToMain) {
    // Each case gives the captured frames, the fake call-stack pointer and the exact block
    // expected.
    struct Case {
        const char* what;
        std::vector<stacktrace::entry> frames;
        void* fakeCallStackPointer;
        std::string expected;
    };
    // Main() is shown as main() and ends the listing; hidden frames neither show nor count, while
    // unhidden frames after Main() are not written but their locations count. In the first case
    // the hidden frames' longer locations are skipped, so the widest is main.cpp:120 (12) and
    // names start 12 + 2 = 14 characters past " *** "; in the second, start-location:1 (16) below
    // main gives a.cpp:5 16 + 2 - 7 = 11 blanks.
    const Case cases[] = {
        {"locations in a column as wide as the widest kept one",
         {frame("stacktrace::call_stack::call_stack(unsigned long)", "call_stack_gcc.cpp:100000"),
          frame("inner()", "a.cpp:5"), frame("Main()", "main.cpp:120"),
          frame("startupMain(int, char**)", "startup.cpp:99999999"), frame("main", "x")},
         nullptr,
         WITH_LINES + " *** a.cpp:5       inner()\n *** main.cpp:120  main()\n" + NOTES},
        {"frames below main are not written but count for the width",
         {frame("inner()", "a.cpp:5"), frame("Main()", "m.cpp:1"), frame("_start", "start-location:1")},
         nullptr,
         WITH_LINES + " *** a.cpp:5           inner()\n *** m.cpp:1           main()\n" + NOTES},
        {"no locations at all",
         {frame("inner()"), frame("Main()"), frame("_start")},
         nullptr,
         WITHOUT_LINES + " ***   inner()\n ***   main()\n" + NOTES},
        {"an unknown location is shown as (unknown), measured as ?? ??:0",
         {frame("inner()", "?? ??:0"), frame("Main()", "m.cpp:1")},
         nullptr,
         WITH_LINES + " *** (unknown)  inner()\n *** m.cpp:1  main()\n" + NOTES},
        {"a line number without location text",
         {frame("inner()", "", 42), frame("Main()", "m.cpp:1")},
         nullptr,
         WITH_LINES + " *** line 42  inner()\n *** m.cpp:1  main()\n" + NOTES},
        {"the width is measured on the location texts only",
         {frame("inner()", "", 42), frame("Main()")},
         nullptr,
         WITHOUT_LINES + " *** line 42  inner()\n ***   main()\n" + NOTES},
        {"Main with parameters is renamed but does not end the listing",
         {frame("Main(int)", "a:1"), frame("after()", "b:2")},
         nullptr,
         WITH_LINES + " *** a:1  main(int)\n *** b:2  after()\n" + NOTES},
        {"a plain main symbol does not end the listing",
         {frame("main", "a:1"), frame("_start", "b:2")},
         nullptr,
         WITH_LINES + " *** a:1  main\n *** b:2  _start\n" + NOTES},
        {"every frame hidden",
         {frame("__libc_start_main"), frame("testing::Test::Run()")},
         nullptr,
         NO_TRACE},
        {"nothing captured", {}, nullptr, NO_TRACE},
        {"a lone hidden frame", {frame("__cxa_throw")}, nullptr, NO_TRACE},
        {"a lone frame at the fake call-stack pointer",
         {frame("inner()", "a:1")},
         nullptr,
         WITH_LINES + " *** a:1  inner()\n" + PARTIAL + NOTES},
        {"a lone frame elsewhere",
         {frame("inner()", "a:1", 0, SOME_ADDRESS)},
         nullptr,
         WITH_LINES + " *** a:1  inner()\n" + NOTES},
        {"a lone frame at a set fake call-stack pointer",
         {frame("inner()", "a:1", 0, SOME_ADDRESS)},
         SOME_ADDRESS,
         WITH_LINES + " *** a:1  inner()\n" + PARTIAL + NOTES},
        {"two frames are never partial",
         {frame("inner()", "a:1"), frame("outer()", "b:2")},
         nullptr,
         WITH_LINES + " *** a:1  inner()\n *** b:2  outer()\n" + NOTES},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(written(c.frames, c.fakeCallStackPointer), c.expected) << c.what;
    }
}

TEST(StackTraceBlock, SaysOnceAfterTheFramesThatTheSymboliserCannotRun) {
    const std::string tool = "/old/prefix/libexec/corvanth/symboliser";
    // The note comes once after all frames, after PARTIAL for a lone frame, and not at all when
    // nothing is listed.
    EXPECT_EQ(written({frame("inner()"), frame("Main()")}, nullptr, tool),
              WITHOUT_LINES + " ***   inner()\n ***   main()\n" + cannotRun(tool) + NOTES);
    EXPECT_EQ(written({frame("inner()")}, nullptr, tool),
              WITHOUT_LINES + " ***   inner()\n" + PARTIAL + cannotRun(tool) + NOTES);
    EXPECT_EQ(written({}, nullptr, tool), NO_TRACE);
}

TEST(StackTraceBlock, CleansAndFiltersFunctionNames) {
    const std::string STRING =
        "std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >";
    struct Case {
        std::string name;
        const char* shown;  // null: hidden
    };
    // Template arguments and std:: are dropped, and the standard string, stream and vector types
    // take their short names; the long basic_string name keeps __cxx11:: because only std:: is
    // stripped. Hidden names are matched exactly: error with a string parameter is hidden but
    // error(int) is not, and letter case and a leading underscore matter.
    const Case cases[] = {
        {"Vector<int>::operator->()", "Vector::operator->()"},
        {"Map<string, Vector<int> >::get(string const&)", "Map::get(string const&)"},
        {"Map<" + STRING + ", Vector<int> >::get(" + STRING + " const&)", "Map::get(__cxx11::string const&)"},
        {"std::basic_ostream<char, std::char_traits<char> >& std::operator<< <std::char_traits<char> >"
         "(std::basic_ostream<char, std::char_traits<char> >&, char const*)",
         "ostream& operator<< (ostream&, char const*)"},
        {"operator<(Point const&, Point const&)", "operator<(Point const&, Point const&)"},
        {"std::basic_istream<char>& getLine(std::basic_istream<char>&)", "istream& getLine(istream&)"},
        {"std::basic_ifstream<char>::open(char const*)", "ifstream::open(char const*)"},
        {"std::basic_ofstream<char>::close()", "ofstream::close()"},
        {"std::vector<int, std::allocator<int> >::at(unsigned long)", "vector::at(unsigned long)"},
        {"error(" + STRING + ")", "error(__cxx11::string)"},
        {STRING + "::size() const", nullptr},
        // Each hiding rule, then names that come close without matching.
        {"__cxa_throw", nullptr},
        {"??", nullptr},
        {"error(std::string)", nullptr},
        {"error", nullptr},
        {"startupMain(int, char**)", nullptr},
        {"stacktrace::call_stack::call_stack(unsigned long)", nullptr},
        {"testing::internal::UnitTestImpl::RunAllTests()", nullptr},
        {"exceptions::printStackTrace(std::ostream&)", nullptr},
        {"corvanthCppLibSignalHandler(int)", nullptr},
        {"exceptions::corvanthCppLibPosixSignalHandler(int, siginfo_t*, void*)", nullptr},
        {"exceptions::corvanthCppLibTerminateHandler()", nullptr},
        {"InitializeExceptionChain", nullptr},
        {"BaseThreadInitThunk", nullptr},
        {"GetProfileStringA", nullptr},
        {"KnownExceptionFilter", nullptr},
        {"UnhandledExceptionFilter", nullptr},
        {"crtexe.c", nullptr},
        {"_sigtramp", nullptr},
        {"autograderMain()", nullptr},
        {"_start", "_start"},
        {"?", "?"},
        {"???", "???"},
        {"Error", "Error"},
        {"error(int)", "error(int)"},
        {"errors", "errors"},
        {"startupMain(int)", "startupMain(int)"},
        {"Testing::run()", "Testing::run()"},
        {"printstacktrace()", "printstacktrace()"},
        {"sigtramp", "sigtramp"},
    };
    for (const Case& c : cases) {
        // Each name goes before Main(), so a hidden one leaves main() as the only line.
        std::string listed = c.shown == nullptr ? "" : std::string(" ***   ") + c.shown + "\n";
        EXPECT_EQ(written({frame(c.name), frame("Main()")}),
                  WITHOUT_LINES + listed + " ***   main()\n" + NOTES)
            << c.name;
    }
}

// Whole traces of this test's own stack, located by scripted symbolisers.
TEST(PrintStackTrace, ShowsTheCallerWithTheToolsLocations) {
    // Each script prints one fixed location for every argument after its first two, or exits
    // without output, which leaves no location text.
    struct Case {
        const char* script;
        std::string header;
        std::string location;
    };
    const Case cases[] = {
        {"shift 2; for a; do echo '?? ??:0'; done", WITH_LINES, "(unknown)  "},
        {"shift 2; for a; do echo \"f (in m) (unit.src:25)\"; done", WITH_LINES, "unit.src:25  "},
        {"exit 0", WITHOUT_LINES, "  "},
    };
    for (const Case& c : cases) {
        ScriptedSymboliser tool(c.script);
        std::ostringstream out;
        exceptions::printStackTrace(out);
        std::string text = out.str();
        ASSERT_EQ(text.compare(0, c.header.size(), c.header), 0) << text;
        // The first frame listed is this test's body, since the capture's and printer's own frames
        // are hidden.
        std::string first =
            " *** " + c.location + "PrintStackTrace_ShowsTheCallerWithTheToolsLocations_Test::TestBody()\n";
        EXPECT_EQ(text.compare(c.header.size(), first.size(), first), 0) << text;
        // Between the header and NOTES every line must start with the same location column.
        std::istringstream lines(text.substr(c.header.size(), text.size() - c.header.size() - NOTES.size()));
        for (std::string line; std::getline(lines, line);) {
            EXPECT_EQ(line.compare(0, 5 + c.location.size(), " *** " + c.location), 0) << line;
        }
        EXPECT_EQ(text.substr(text.size() - NOTES.size()), NOTES);
    }
}

TEST(PrintStackTrace, WritesToTheErrorStreamByDefault) {
    ScriptedSymboliser tool("shift 2; for a; do echo \"f (in m) (unit.src:25)\"; done");
    std::ostringstream captured;
    // cerr's buffer is swapped for the capture and put back before any expectation, so failures
    // still print normally.
    std::streambuf* errorBuffer = std::cerr.rdbuf(captured.rdbuf());
    exceptions::printStackTrace();
    std::string byDefault = captured.str();
    // Emptied so the second capture holds only the explicit call's output.
    captured.str("");
    exceptions::printStackTrace(std::cerr);
    std::cerr.rdbuf(errorBuffer);
    EXPECT_EQ(byDefault, captured.str());
    EXPECT_NE(byDefault.find("TestBody()"), std::string::npos) << byDefault;
}

// Programs that die with the reporter on. The crash_helper program plays one
// scenario each; its source marks the lines that the traces must name.
namespace {

// Every run gets NOCONSOLE=t first, with any extra entries after it.
ProcessResult runScenario(const std::string& scenario, const std::vector<std::string>& env = {}) {
    ProcessOptions options;
    options.env = {"NOCONSOLE=t"};
    options.env.insert(options.env.end(), env.begin(), env.end());
    return runProcess({CRASH_HELPER_PATH, scenario}, options);
}

// Returns file:line for the first source line holding "// marker", counting from 1, in the form a
// trace shows; with no such line the result matches no location, so the comparison fails visibly.
std::string helperLine(const std::string& marker) {
    std::ifstream source(CRASH_HELPER_SOURCE);
    std::string line;
    for (int number = 1; std::getline(source, line); number++) {
        if (line.find("// " + marker) != std::string::npos)
            return "crash_helper.cpp:" + std::to_string(number);
    }
    return "no line marked " + marker;
}

// The exception head ends its first line with a colon and a trailing blank, the signal head below
// with a period.
std::string exceptionHead(const std::string& kind, const std::string& details) {
    return "\n ***\n *** CORVANTH-DREVANNE C++ LIBRARY\n *** " + kind +
           " occurred during program execution: \n *** " + details + "\n ***\n";
}

std::string signalHead(const std::string& kind, const std::string& details) {
    return "\n ***\n *** CORVANTH-DREVANNE C++ LIBRARY\n *** " + kind +
           " occurred during program execution.\n *** " + details + "\n ***\n";
}

// A report split at its stack trace: the text before the header, the frame
// lines as location and name, and the text after the last frame.
struct Report {
    std::string head;
    std::vector<std::pair<std::string, std::string>> frames;
    std::string tail;
};

// Only a listing with location text is split; otherwise the whole text is the head and no frames
// are found.
Report splitReport(const std::string& text) {
    Report report;
    std::string::size_type header = text.find(WITH_LINES);
    if (header == std::string::npos) {
        report.head = text;
        return report;
    }
    report.head = text.substr(0, header);
    std::vector<std::string> lines;
    std::string::size_type at = header + WITH_LINES.size();
    // Frame lines run up to the " ***" line that opens NOTES; that line and all after it form the
    // tail.
    while (at < text.size() && text.compare(at, 5, " ***\n") != 0) {
        std::string::size_type end = text.find('\n', at);
        // A last line without its newline is left in the tail.
        if (end == std::string::npos) break;
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    report.tail = text.substr(at);
    // The name column begins two blanks after the widest location, which the
    // last line (main) shows.
    std::string::size_type main = lines.empty() ? std::string::npos : lines.back().rfind("  main()");
    // Below 5 the line has no room for the " *** " prefix.
    if (main == std::string::npos || main < 5) {
        ADD_FAILURE() << "the trace does not end at main():\n" << text;
        return report;
    }
    std::string::size_type column = main + 2;
    for (const std::string& line : lines) {
        std::string location = line.substr(5, column - 7);
        // Trims the padding of shorter locations; an all-blank location becomes empty.
        location.erase(location.find_last_not_of(' ') + 1);
        // Every line must have the two blanks just before the name column.
        EXPECT_EQ(line.compare(column - 2, 2, "  "), 0) << line;
        report.frames.emplace_back(location, line.substr(column));
    }
    return report;
}

std::vector<std::string> namesOf(const Report& report) {
    std::vector<std::string> names;
    for (const auto& shown : report.frames) names.push_back(shown.second);
    return names;
}

// Gives the location of the first frame with this name, or text that matches no location.
std::string locationOf(const Report& report, const std::string& name) {
    for (const auto& shown : report.frames) {
        if (shown.second == name) return shown.first;
    }
    return "no frame " + name;
}

bool shows(const Report& report, const std::string& name) {
    for (const auto& shown : report.frames) {
        if (shown.second == name) return true;
    }
    return false;
}

}  // namespace

// An escaped ErrorException aborts after printing "started"; its head quotes what(), its tail adds
// HINT, and the trace locates raiseError() and main() at their marked lines.
TEST(CrashReport, AnEscapedErrorExceptionShowsWhereItWasRaised) {
    ProcessResult result = runScenario("error");
    EXPECT_EQ(result.signal, SIGABRT);
    EXPECT_EQ(result.out, "started");
    Report report = splitReport(result.err);
    EXPECT_EQ(report.head, exceptionHead("An ErrorException", "Error: x"));
    EXPECT_EQ(report.tail, NOTES + HINT);
    ASSERT_GE(report.frames.size(), 2u) << result.err;
    EXPECT_EQ(namesOf(report).back(), "main()");
    EXPECT_EQ(locationOf(report, "raiseError()"), helperLine("raiseError raises here")) << result.err;
    EXPECT_EQ(locationOf(report, "main()"), helperLine("Main calls raiseError here")) << result.err;
}

// CORVANTH_SYMBOLISER names the symboliser at run time, as the console
// runner does for a moved installation; one that cannot run is named once.
TEST(CrashReport, RunsTheSymboliserThatTheEnvironmentNames) {
    ScriptedSymboliser tool("shift 2; for a; do echo \"f (in m) (unit.src:25)\"; done");
    // The scripted tool's path is passed in the environment, so every frame, main() included, gets
    // its location.
    ProcessResult result = runScenario("error", {"CORVANTH_SYMBOLISER=" + stacktrace::getSymboliserPath()});
    Report report = splitReport(result.err);
    ASSERT_GE(report.frames.size(), 2u) << result.err;
    for (const auto& shown : report.frames) EXPECT_EQ(shown.first, "unit.src:25") << result.err;

    // A bare name is not looked up on PATH, even where a symboliser is found.
    const std::string realFolder = CORVANTH_STANDIN_BIN;
    // An absolute path that does not exist and a bare name both count as unrunnable, so the
    // listing has no locations and ends with main(), the note naming the value as given, NOTES and
    // HINT.
    for (std::string unrunnable : {std::string("/nonexistent/symboliser"), std::string("symboliser")}) {
        result = runScenario("error",
                             {"CORVANTH_SYMBOLISER=" + unrunnable, "PATH=" + realFolder + ":/usr/bin:/bin"});
        EXPECT_EQ(result.signal, SIGABRT);
        std::string::size_type header = result.err.find(WITHOUT_LINES);
        ASSERT_NE(header, std::string::npos) << result.err;
        std::string trace = result.err.substr(header);
        std::string expectedEnd = " ***   main()\n" + cannotRun(unrunnable) + NOTES + HINT;
        ASSERT_GE(trace.size(), expectedEnd.size()) << result.err;
        EXPECT_EQ(trace.substr(trace.size() - expectedEnd.size()), expectedEnd) << result.err;
    }
}

TEST(CrashReport, NamesEveryKindOfThrownValue) {
    struct Case {
        const char* scenario;
        const char* kind;
        const char* details;
    };
    // Each scenario throws one kind of value; float and unsigned get only the generic kind, empty
    // or null texts give the unknown details, the double shows six significant digits in exponent
    // form, and a string that reads like the unknown case is still shown as its own text.
    const Case cases[] = {
        {"int", "An int exception", "42"},
        {"long", "A long exception", "-7"},
        {"char", "A char exception", "q"},
        {"bool", "A bool exception", "true"},
        {"double", "A double exception", "1.23457E+06"},
        {"float", "An exception", UNKNOWN_DETAILS},
        {"unsigned", "An exception", UNKNOWN_DETAILS},
        {"string", "A string exception", "the string"},
        {"empty-string", "A string exception", UNKNOWN_DETAILS},
        {"c-string", "A string exception", "the literal"},
        {"null-c-string", "A string exception", UNKNOWN_DETAILS},
        {"runtime-error", "A C++ exception", "went wrong"},
        {"empty-what", "A C++ exception", UNKNOWN_DETAILS},
        {"unknown", "An exception", UNKNOWN_DETAILS},
        {"placeholder-text", "A string exception", "An exception (unknown exception details)"},
        {"terminate", "An exception", UNKNOWN_DETAILS},
    };
    for (const Case& c : cases) {
        ProcessResult result = runScenario(c.scenario);
        EXPECT_EQ(result.signal, SIGABRT) << c.scenario;
        EXPECT_EQ(result.out, "started") << c.scenario;
        Report report = splitReport(result.err);
        EXPECT_EQ(report.head, exceptionHead(c.kind, c.details)) << c.scenario;
        // No HINT here: it follows only an ErrorException.
        EXPECT_EQ(report.tail, NOTES) << c.scenario;
        EXPECT_TRUE(shows(report, "main()")) << c.scenario << "\n" << result.err;
    }
}

TEST(CrashReport, ReportsAFatalSignalAndDiesByIt) {
    struct Case {
        const char* scenario;
        int signal;
        const char* kind;
        const char* details;
        const char* failingFunction;
    };
    // Each signal is reported and the process then dies by it; a stack overflow ends by SIGABRT,
    // and the signals the helper sends itself are seen in callSignalHandler(int). Switching the
    // reporter off first still gives the arithmetic report for the division.
    const Case cases[] = {
        {"segv", SIGSEGV, "A segmentation fault",
         "This typically happens when you try to dereference a pointer\n *** that is NULL or invalid.",
         "dereferenceNull()"},
        {"fpe", SIGFPE, "An arithmetic error",
         "This typically happens when you divide by 0 or produce an overflow.", "divideByZero()"},
        {"ill", SIGILL, "An illegal instruction error",
         "This typically happens when you have corrupted your program's memory.",
         "executeIllegalInstruction()"},
        {"abrt", SIGABRT, "An abort error",
         "This error is thrown by system functions that detect corrupt state.", "main()"},
        {"stack-overflow", SIGABRT, "A stack overflow",
         "This can happen when you have a function that calls itself infinitely.", "callSignalHandler(int)"},
        {"sigint", SIGINT, "An interrupt error",
         "This typically happens when your code timed out because it was stuck in an infinite loop.",
         "callSignalHandler(int)"},
        {"other-signal", SIGUSR1, "A fatal error", "No details were provided about the error.",
         "callSignalHandler(int)"},
        {"off-then-fpe", SIGFPE, "An arithmetic error",
         "This typically happens when you divide by 0 or produce an overflow.", "divideByZero()"},
    };
    for (const Case& c : cases) {
        ProcessResult result = runScenario(c.scenario);
        EXPECT_EQ(result.signal, c.signal) << c.scenario;
        Report report = splitReport(result.err);
        EXPECT_EQ(report.head, signalHead(c.kind, c.details)) << c.scenario;
        EXPECT_EQ(report.tail, NOTES) << c.scenario;
        EXPECT_TRUE(shows(report, c.failingFunction)) << c.scenario << "\n" << result.err;
        EXPECT_EQ(namesOf(report).back(), "main()") << c.scenario << "\n" << result.err;
    }
}

TEST(CrashReport, SwitchingOffGivesTheTerminateHandlerBack) {
    ProcessResult result = runScenario("switching");
    EXPECT_EQ(result.exitCode, 0);
    // The helper prints its checks at each step of switching off and on, and the exact text is
    // expected.
    EXPECT_EQ(result.out, "started 11 4 8 6; 11 4 8 6; same handler; 11 4 8 6; restored; 11 4 8 6; on again");

    // The runtime's own handler reports the exception; its abort then meets
    // the signal handler, which switching off left in place.
    result = runScenario("off-then-throw");
    EXPECT_EQ(result.signal, SIGABRT);
    const std::string runtimeReport = "terminate called after throwing an instance of 'int'\n";
    ASSERT_EQ(result.err.compare(0, runtimeReport.size(), runtimeReport), 0) << result.err;
    // The report is split after the runtime's own line.
    Report report = splitReport(result.err.substr(runtimeReport.size()));
    EXPECT_EQ(report.head, signalHead("An abort error",
                                      "This error is thrown by system functions that detect corrupt state."));
    EXPECT_EQ(report.tail, NOTES);
}

TEST(CrashReport, AFailureInsideTheReportEndsTheProgramWithoutAnotherReport) {
    // When the report itself fails, the program aborts and the error stream stays empty, with no
    // second report.
    ProcessResult result = runScenario("throwing-what");
    EXPECT_EQ(result.signal, SIGABRT);
    EXPECT_EQ(result.err, "");
}

/*
 * Tests the startup layer: startupMain records argc and argv, sets the program name used in stack
 * traces, may change into the folder holding a bundle, and then calls Main. mainWrapper reports an
 * error escaping Main on cerr and returns 1. Main here is a test double driven by mainCalls and
 * mainRaises. The recorded arguments persist between tests, so the first test expects to run
 * before any call to startupMain.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

#include "error.h"
#include "exceptions.h"
#include "startup.h"
#include "support/scoped_env.h"

namespace {

// Lets a test check that startup called Main exactly once.
int mainCalls = 0;
bool mainRaises = false;

// Returns the empty string if getcwd fails.
std::string currentDirectory() {
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof buffer) ? buffer : "";
}

}  // namespace

// Counts its call, raises when mainRaises is set, and otherwise returns 42 so tests can see Main's
// result passed through.
int Main() {
    mainCalls++;
    if (mainRaises) error("raised by Main");
    return 42;
}

TEST(Startup, ArgumentsAreUnsetUntilStartUpRuns) {
    EXPECT_EQ(getArgumentCount(), 0);
    EXPECT_EQ(getArguments(), nullptr);
}

TEST(Startup, PlainModeRecordsTheArgumentsAndRunsMain) {
    ScopedEnv plainMode("NOCONSOLE", "t");
    char program[] = "./build/reverse.bin";
    char other[] = "x";
    char* argv[] = {program, other, nullptr};
    mainCalls = 0;
    EXPECT_EQ(startupMain(2, argv), 42);
    EXPECT_EQ(mainCalls, 1);
    EXPECT_EQ(getArgumentCount(), 2);
    EXPECT_EQ(getArguments(), argv);
    EXPECT_EQ(exceptions::getProgramNameForStackTrace(), "./build/reverse.bin");
}

TEST(Startup, BadArgumentsDoNotCrash) {
    ScopedEnv plainMode("NOCONSOLE", "true");
    // argv[0] is null with argc 0 and 1; Main must still run, and the program name stays empty.
    char* none[] = {nullptr, nullptr};
    EXPECT_EQ(startupMain(0, none), 42);
    EXPECT_EQ(startupMain(1, none), 42);
    EXPECT_EQ(exceptions::getProgramNameForStackTrace(), "");
}

TEST(Startup, ChangesIntoTheFolderThatHoldsTheBundle) {
    ScopedEnv plainMode("NOCONSOLE", "t");
    std::string start = currentDirectory();
    struct Case {
        const char* path;
        const char* folder;  // "" means unchanged
    };
    // Only an absolute path whose folder exists and holds a full Tool.app/Contents/MacOS layout
    // changes directory, here to /tmp.
    const Case cases[] = {
        {"/tmp/Tool.app/Contents/MacOS/Tool", "/tmp"},
        {"Tool.app/Contents/MacOS/Tool", ""},
        {"/Tool.app/Contents/MacOS/Tool", ""},
        {"/no-such-folder-here/Tool.app/Contents/MacOS/Tool", ""},
        {"/tmp/Tool.app/MacOS/Tool", ""},
    };
    for (const Case& c : cases) {
        // Each case starts from the original folder so an earlier change cannot mask a later one.
        ASSERT_EQ(chdir(start.c_str()), 0);
        std::string path = c.path;
        char* argv[] = {&path[0], nullptr};
        startupMain(1, argv);
        EXPECT_EQ(currentDirectory(), *c.folder ? c.folder : start) << c.path;
    }
    ASSERT_EQ(chdir(start.c_str()), 0);
}

TEST(Startup, MainWrapperReportsAnEscapedError) {
    char program[] = "wrapped";
    char* argv[] = {program, nullptr};
    std::ostringstream captured;
    // cerr is restored before the checks so that failures print normally.
    std::streambuf* old = std::cerr.rdbuf(captured.rdbuf());
    mainRaises = true;
    int result = mainWrapper(1, argv);
    mainRaises = false;
    std::cerr.rdbuf(old);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(captured.str(), "Error: raised by Main\n");
    EXPECT_EQ(getArgumentCount(), 1);
    // Without the raise, the wrapper returns Main's own result.
    EXPECT_EQ(mainWrapper(1, argv), 42);
}

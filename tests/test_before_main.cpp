// Library state that a program's own static initialisers reach: they run
// before the library's, so what they call must work exactly as from Main.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "support/subprocess.h"
#include "support/text_count.h"

namespace {

ProcessResult runPlain(const char* program) {
    ProcessOptions options;
    options.env = {"NOCONSOLE=t"};
    options.timeoutSeconds = 60;
    return runProcess({program}, options);
}

}  // namespace

TEST(BeforeMain, ColourNamesResolveInTheProgramsStaticInitialisers) {
    ProcessResult result = runPlain(COLOURS_BEFORE_MAIN_PATH);
    EXPECT_EQ(result.signal, 0) << result.err;
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "red FFFF0000\ndarkgray FF595959\npink #FFAFAF\n");
}

// Switched on before the library's own initialisers ran, the reporter still
// knows the signals it handles: it gives them their default action before it
// raises the signal again, so one report is written and the signal ends the
// program.
TEST(CrashBeforeMain, ReporterSwitchedOnInAStaticInitialiserReportsOnce) {
    const std::string head =
        "\n ***\n *** CORVANTH-DREVANNE C++ LIBRARY\n"
        " *** A segmentation fault occurred during program execution.\n";
    ProcessResult result = runPlain(REPORTER_BEFORE_MAIN_PATH);
    ASSERT_FALSE(result.hung) << countOf(result.err, head) << " reports before the time-out";
    EXPECT_EQ(result.signal, SIGSEGV) << result.err;
    EXPECT_EQ(result.out, "reporter on\n");
    EXPECT_EQ(result.err.compare(0, head.size(), head), 0) << result.err;
    EXPECT_EQ(countOf(result.err, head), 1) << result.err;
}

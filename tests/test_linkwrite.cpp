// The link's write path, end to end over the real link: a back end that
// writes a flood of events while the program writes its commands must never
// leave both processes blocked in their writes, and every event and command
// crosses in order.

#include <stdlib.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/scratch_folder.h"
#include "support/subprocess.h"

namespace {

const long BURST = 50000;

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
}

struct FloodCase {
    const char* name;
    const char* cue;   // the command after which the back end floods
    int printedLines;  // console lines the program prints after opening its window
};

void PrintTo(const FloodCase& flood, std::ostream* out) {
    *out << flood.name;
}

class FloodingBackEnd : public ::testing::TestWithParam<FloodCase> {
protected:
    ProcessResult runProbe(const FloodCase& flood) {
        ProcessOptions options;
        const char* path = getenv("PATH");
        options.env = {std::string("PATH=") + FLOOD_BACKEND_DIR + ":" + (path ? path : "/usr/bin:/bin"),
                       "HOME=" + scratch.path(),
                       "NOCONSOLE",
                       "JBETRACE",
                       "CPPFONT",
                       std::string("FLOOD_CUE=") + flood.cue,
                       "FLOOD_EVENTS=" + std::to_string(BURST),
                       "FLOOD_TRANSCRIPT=" + transcriptPath()};
        options.cwd = scratch.path();
        // Far longer than the run takes, even under the sanitizers: a run
        // still going then is the two processes blocked in their writes.
        options.timeoutSeconds = 90;
        return runProcess({FLOOD_PROBE_PATH, std::to_string(flood.printedLines)}, options);
    }

    std::string transcriptPath() const { return scratch.file("transcript"); }

    ScratchFolder scratch{"corvanth-flood"};
};

// Where the commands' order is checked: the window's own close and delete,
// then one pair for each further closing of the window that is gone.
void expectClosingPairs(const std::vector<std::string>& commands, std::size_t from,
                        const std::string& window) {
    ASSERT_LE(from + 2 * BURST, commands.size());
    EXPECT_EQ(commands[from], "GWindow.close(\"" + window + "\")");
    EXPECT_EQ(commands[from + 1], "GWindow.delete(\"" + window + "\")");
    long misplaced = 0;
    for (std::size_t i = from + 2; i < from + 2 * BURST; i += 2) {
        if (commands[i] != "GWindow.close(\"0x0\")" || commands[i + 1] != "GWindow.delete(\"0x0\")")
            misplaced++;
    }
    EXPECT_EQ(misplaced, 0);
}

TEST_P(FloodingBackEnd, EveryEventArrivesAndEveryCommandGoesOutInOrder) {
    const FloodCase& flood = GetParam();
    ProcessResult result = runProbe(flood);
    ASSERT_FALSE(result.hung) << "the program and the back end blocked each other";
    EXPECT_EQ(result.exitCode, 0) << result.err;

    std::vector<std::string> commands = lines(ScratchFolder::read(transcriptPath()));
    std::size_t create = 0;
    while (create < commands.size() && commands[create].rfind("GWindow.create(", 0) != 0) create++;
    ASSERT_LT(create, commands.size());
    const std::string& createLine = commands[create];
    std::string window = createLine.substr(16, createLine.find('"', 16) - 16);

    // After the window's own set-up: the printed lines, then the wait, then
    // the closings it brought.
    std::size_t at = create + 1;
    while (at < commands.size() && commands[at].rfind("GWindow.", 0) == 0) at++;
    for (int i = 0; i < flood.printedLines; i++, at += 2) {
        ASSERT_LT(at + 1, commands.size());
        ASSERT_EQ(commands[at], "JBEConsole.print(\"line " + std::to_string(i) + "\",false)");
        ASSERT_EQ(commands[at + 1], "JBEConsole.println()");
    }
    ASSERT_LT(at, commands.size());
    EXPECT_EQ(commands[at], "GEvent.waitForEvent(" + std::to_string(0x80) + ")");
    expectClosingPairs(commands, at + 1, window);
    std::vector<std::string> tail(commands.begin() + static_cast<long>(at + 1 + 2 * BURST), commands.end());
    std::vector<std::string> expectedTail = {
        "GEvent.getNextEvent(" + std::to_string(0x80) + ")",
        "JBEConsole.print(\"first closes the window 1\",false)",
        "JBEConsole.println()",
        "JBEConsole.print(\"events " + std::to_string(BURST) + "\",false)",
        "JBEConsole.println()",
    };
    EXPECT_EQ(tail, expectedTail);
}

INSTANTIATE_TEST_SUITE_P(Link, FloodingBackEnd,
                         ::testing::Values(FloodCase{"WhileAReplyIsAwaited", "GEvent.waitForEvent", 0},
                                           FloodCase{"WhileTheProgramPrints", "GWindow.create", 20000}),
                         [](const ::testing::TestParamInfo<FloodCase>& flood) { return flood.param.name; });

}  // namespace

// Every command line that the library's command tests see it send passes
// the stand-in back end's checks: a command added to the library without
// its row in the stand-in's table, or with operands the row does not take,
// fails here instead of ending a real program with "unknown command". The
// lines come from running those tests themselves, so nothing here lists the
// commands.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "protocol.h"
#include "session.h"
#include "support/linkpipes.h"
#include "support/scratch_folder.h"
#include "support/subprocess.h"
#include "support/text_lines.h"

// The checks read lines only; nothing here answers one, so the stand-in's
// session, which its main program keeps, is never reached.
Console& console() {
    std::abort();
}
Display& display() {
    std::abort();
}
Interactors& interactors() {
    std::abort();
}
BufferedImages& bufferedImages() {
    std::abort();
}
Person& person() {
    std::abort();
}
void send(const std::string&) {
    std::abort();
}
void waitUntil(const std::function<bool()>&, Timers::Clock::time_point) {
    std::abort();
}
void closeConsole() {
    std::abort();
}
void endWith(int) {
    std::abort();
}
void endUnanswered(const std::string&, const std::string&) {
    std::abort();
}

namespace {

// The test programs whose cases send commands through the link's test
// seam. The shapes' own tests are left out: every line they send is made
// by the same object commands as those of the platform's tests, and their
// deep nests of compounds take long.
const char* const COMMAND_TESTS[] = {
    PLATFORM_OBJECTS_TESTS, PLATFORM_WINDOWS_TESTS, INTERACTORS_TESTS, DIALOGS_TESTS,
    CONSOLE_TESTS,          CONSOLESTREAMBUF_TESTS, FILELIB_TESTS,     REPLIES_TESTS,
    EVENTPARSER_TESTS,      GWINDOW_TESTS,          GTIMER_TESTS,
};

// Suites that run a real back end, or judge crashes, send nothing through
// the seam; they are left out to keep the run short.
const char FILTER[] = "--gtest_filter=-Crash*:*EndToEnd*:*OnATerminal*";

// The line with each id other than "0x0" written as "0x1", "0x2", ... in the
// order the ids first appear, so that lines that differ only in addresses
// are checked once; count is how many ids there are.
std::string withPlainIds(const std::string& line, int& count) {
    std::map<std::string, std::string> plain;
    std::string out;
    std::string::size_type at = 0;
    for (std::string::size_type open; (open = line.find("\"0x", at)) != std::string::npos;) {
        std::string::size_type end = line.find_first_not_of("0123456789abcdef", open + 3);
        if (end == std::string::npos || line[end] != '"' || end == open + 3) {
            out.append(line, at, open + 3 - at);
            at = open + 3;
            continue;
        }
        std::string id = line.substr(open + 1, end - open - 1);
        if (id != "0x0" && plain.count(id) == 0) plain[id] = "0x" + std::to_string(plain.size() + 1);
        out.append(line, at, open + 1 - at);
        out += id == "0x0" ? id : plain[id];
        at = end;
    }
    out.append(line, at, std::string::npos);
    count = static_cast<int>(plain.size());
    return out;
}

// Why the stand-in refuses the line, or "" when it takes it, with the ids
// 0x1 to 0xcount made first as an object, a window, a timer and a sound.
std::string refusal(const std::string& line, int count) {
    forgetIds();
    Call call;
    std::string problem;
    for (int n = 1; n <= count; n++) {
        std::string id = "\"0x" + std::to_string(n) + "\"";
        for (const std::string& making :
             {"GCompound.create(" + id + ")", "GWindow.create(" + id + ", 1, 1, " + id + ")",
              "GTimer.create(" + id + ", 1)", "Sound.create(" + id + ", \"s\")"}) {
            const Row* row = checkCommand(making, call, problem);
            if (row == nullptr) return "can't make " + id + ": " + problem;
            noteIds(*row, call);
        }
    }
    return checkCommand(line, call, problem) == nullptr ? problem : "";
}

TEST(StandInCommands, EveryLineTheCommandTestsSendPassesTheStandInsChecks) {
    ScratchFolder folder("standin-commands");
    std::map<std::string, int> lines;  // each line with plain ids, and its count of ids
    for (const char* program : COMMAND_TESTS) {
        SCOPED_TRACE(program);
        std::string record = folder.file("sent");
        std::remove(record.c_str());
        ProcessOptions options;
        options.env = {std::string(SENT_LINES_VARIABLE) + "=" + record};
        options.timeoutSeconds = 180;
        ProcessResult run = runProcess({program, FILTER}, options);
        ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
        std::vector<std::string> sent = linesOf(ScratchFolder::read(record));
        EXPECT_FALSE(sent.empty());
        for (const std::string& line : sent) {
            int count = 0;
            std::string plain = withPlainIds(line, count);
            lines[plain] = count;
        }
    }
    std::vector<std::string> refused;
    for (const auto& line : lines) {
        std::string why = refusal(line.first, line.second);
        if (!why.empty()) refused.push_back(line.first + ": " + why);
    }
    EXPECT_EQ(refused, std::vector<std::string>{});
}

}  // namespace

// The console settings over the link's test seam.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console.h"
#include "private/backend.h"
#include "support/linkpipes.h"

namespace {

using Lines = std::vector<std::string>;

}  // namespace

TEST(Console, DefaultsSendTheFontAndTheSizeAndSetExitOnClose) {
    LinkPipes link;
    setConsoleExitProgramOnClose(false);
    setConsoleProperties();
    EXPECT_EQ(link.sent(), (Lines{"JBEConsole.setFont(\"Monospaced-12\")", "JBEConsole.setSize(650, 500)"}));
    EXPECT_TRUE(getConsoleExitProgramOnClose());
    setConsoleExitProgramOnClose(false);
    EXPECT_FALSE(getConsoleExitProgramOnClose());
    EXPECT_EQ(link.sent(), Lines{});
}

TEST(Console, EachSettingIsOneCommand) {
    LinkPipes link;
    clearConsole();
    setConsoleFont("Courier-14");
    setConsoleFont("Odd \"font\"\n");
    setConsoleFont("");
    setConsoleLocation(-5, 20);
    setConsoleSize(640.5, 480);
    setConsoleSize(1234567, 0.25);
    EXPECT_EQ(link.sent(), (Lines{
                               "JBEConsole.clear()",
                               "JBEConsole.setFont(\"Courier-14\")",
                               "JBEConsole.setFont(\"Odd \\042font\\042\\n\")",
                               "JBEConsole.setFont(\"\")",
                               "JBEConsole.setLocation(-5, 20)",
                               "JBEConsole.setSize(640.5, 480)",
                               "JBEConsole.setSize(1.23457e+06, 0.25)",
                           }));
}

TEST(Console, CloseConsoleAndExitEndsWithStatusZero) {
    LinkPipes link;
    EXPECT_EXIT(closeConsoleAndExit(), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(link.sent(), Lines{"GWindow.exitGraphics()"});
}

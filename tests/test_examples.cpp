// The example programs, each run against the stand-in back end as a user at
// the window would drive it (with a script where the user clicks or types),
// and judged by what they print and the pictures they leave.
#include <gtest/gtest.h>

#include <string>

#include "support/standin.h"

namespace {

int countOf(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::string::size_type at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        count++;
    return count;
}

TEST(Examples, GreeterGreetsTheNameOnceTheUserSaysYes) {
    StandInSession session;
    session.setTimeout(30);
    BackEndRun run = session.run({GREETER_PATH}, "", ScratchFolder::read(GREETER_SCRIPT));
    EXPECT_EQ(run.process.exitCode, 0) << run.process.err;
    EXPECT_EQ(run.console,
              "Type a name in the field, then click OK.\n"
              "Not greeting Ada.\n"
              "The field is empty.\n"
              "Hello, Grace Hopper!\n");
    int confirmations = 0;
    for (const std::string& command : run.commands) {
        if (command.compare(0, 30, "GOptionPane.showConfirmDialog(") == 0) confirmations++;
    }
    EXPECT_EQ(confirmations, 2);
}

}  // namespace

// The typed input is empty, so once the timer has stopped the stand-in's
// user closes the window at once.
TEST(Examples, FiveTicksLeavesItsLastPicture) {
    StandInSession session;
    session.setTimeout(60);
    BackEndRun run = session.run({FIVETICKS_PATH}, "");
    EXPECT_EQ(run.process.exitCode, 0) << run.process.err;
    EXPECT_EQ(run.process.err, "");

    std::string path = session.folder() + "/corvanth-windows/FiveTicks-window-1.svg";
    std::string svg = ScratchFolder::read(path);
    ASSERT_NE(svg, "") << run.console;
    EXPECT_NE(svg.find("<title>Five ticks</title>"), std::string::npos);
    // The box, the ball where the fifth tick left it, the label's last text,
    // the flag with its three parts, and the line drawn on the canvas.
    EXPECT_NE(
        svg.find("<g transform=\"translate(20 30)\"><rect width=\"60\" height=\"40\" stroke=\"#000000\" "
                 "stroke-width=\"1\" fill=\"#0000FF\"/></g>"),
        std::string::npos)
        << svg;
    EXPECT_NE(svg.find("<g transform=\"translate(300 100)\"><ellipse cx=\"15\" cy=\"15\" rx=\"15\" ry=\"15\" "
                       "stroke=\"#FF0000\" stroke-width=\"1\" fill=\"#FF0000\"/></g>"),
              std::string::npos)
        << svg;
    EXPECT_EQ(countOf(svg, "<ellipse"), 1);
    EXPECT_NE(svg.find(">Five ticks: close the window</text>"), std::string::npos) << svg;
    std::string::size_type flag = svg.find("<g transform=\"translate(330 20)\">");
    ASSERT_NE(flag, std::string::npos) << svg;
    EXPECT_EQ(countOf(svg.substr(flag), "<line"), 2);
    EXPECT_NE(svg.find("<g transform=\"translate(20 160)\"><line x1=\"0\" y1=\"0\" x2=\"360\" y2=\"0\" "
                       "stroke=\"#00FF00\""),
              std::string::npos)
        << svg;

    // Five ticks moved the ball, and the console named the picture once.
    int moves = 0;
    for (const std::string& command : run.commands) {
        if (command.find("GObject.setLocation(") == 0 && command.find(", 100)") != std::string::npos) moves++;
    }
    EXPECT_EQ(moves, 6);  // its placing, then one move per tick
    EXPECT_EQ(countOf(run.console, "[Window 1 is drawn in "), 1) << run.console;
    EXPECT_NE(run.console.find(path), std::string::npos) << run.console;
}

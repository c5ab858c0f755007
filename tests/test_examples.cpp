// The example programs, each run against the stand-in back end as a user at
// the window would drive it (with a script where the user clicks or types),
// and judged by what they print and the pictures they leave.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/standin.h"
#include "support/standin_env.h"
#include "support/terminal.h"
#include "support/text_count.h"

namespace {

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

    // Beside the picture, a page that shows it under the window's title
    // and, now that the program has ended, says so and reloads no more.
    std::string page = ScratchFolder::read(session.folder() + "/corvanth-windows/FiveTicks-window-1.html");
    EXPECT_NE(page.find("<title>Five ticks</title>"), std::string::npos) << page;
    EXPECT_NE(page.find("<p>The program has ended."), std::string::npos) << page;
    EXPECT_EQ(page.find("http-equiv=\"refresh\""), std::string::npos) << page;
    EXPECT_NE(page.find("<img src=\"FiveTicks-window-1.svg\""), std::string::npos) << page;

    // Five ticks moved the ball, and the console named the page once.
    int moves = 0;
    for (const std::string& command : run.commands) {
        if (command.find("GObject.setLocation(") == 0 && command.find(", 100)") != std::string::npos) moves++;
    }
    EXPECT_EQ(moves, 6);  // its placing, then one move per tick
    std::string pagePath = session.folder() + "/corvanth-windows/FiveTicks-window-1.html";
    EXPECT_EQ(
        countOf(run.console, "[Window 1: to watch it, open this page in a browser:]\n  " + pagePath + "\n"),
        1)
        << run.console;
}

namespace {

// An example run on a terminal of its own, its console there, as a person
// runs it with scripts/run-example.sh and types as the steps say.
TerminalRun runTyped(const std::string& program, const std::string& folder,
                     const std::vector<TypingStep>& typing) {
    StandInFiles files;
    files.home = folder;
    return runOnTerminal({program}, standInEnvironment(files), folder, SessionLeader::SHELL, 60, typing);
}

// Each piece in order on the screen.
void expectInOrder(const std::string& screen, const std::vector<std::string>& pieces) {
    std::string::size_type at = 0;
    for (const std::string& piece : pieces) {
        at = screen.find(piece, at);
        ASSERT_NE(at, std::string::npos) << piece << " in:\n" << screen;
        at += piece.size();
    }
}

}  // namespace

// The person uses Greeter's text field and button by their numbers, and
// answers its dialog, as its script does.
TEST(Examples, GreeterGreetsWhomThePersonTypes) {
    StandInSession session;
    const std::string list = "  1. text field ";
    const std::string button = "  2. button \"OK\"\n";
    TerminalRun run = runTyped(GREETER_PATH, session.folder(),
                               {{button, "1\n"},
                                {"[New text for the text field \"\":]\n", "Ada\n"},
                                {button, "2\n"},
                                {"yes or no? ", "n\n"},
                                {button, "1\n"},
                                {"[New text for the text field \"Ada\":]\n", "\n"},
                                {button, "2\n"},
                                {"The field is empty.\n", ""},
                                {button, "1\n"},
                                {"[New text for the text field \"\":]\n", "Grace Hopper\n"},
                                {button, "2\n"},
                                {"yes or no? ", "y\n"}});
    ASSERT_FALSE(run.hung) << run.screen;
    EXPECT_EQ(run.exitCode, 0) << run.screen;
    expectInOrder(run.screen,
                  {"Type a name in the field, then click OK.\n",
                   "[The program waits for a control: a number uses a control.]\n" + list + "\"\"\n" + button,
                   "[Used the text field \"Ada\".]\n", "[Used the button \"OK\".]\n",
                   "[Dialog \"Greeter\"] Greet Ada?\n", "Not greeting Ada.\n", "The field is empty.\n",
                   "[Dialog \"Greeter\"] Greet Grace Hopper?\n", "Hello, Grace Hopper!\n", SHELL_PROMPT});
}

// The person clicks twice and then closes the window: the square goes to
// each point clicked, and the program ends by itself.
TEST(Examples, MoveToClickMovesTheSquareToEachClick) {
    StandInSession session;
    const std::string waits = "[The program waits for a click or a window event: Enter closes window 1";
    TerminalRun run = runTyped(MOVETOCLICK_PATH, session.folder(),
                               {{waits, "120 80\n"},
                                {"The square is at 120, 80.\n", ""},
                                {waits, "30 40.5\n"},
                                {"The square is at 30, 40.5.\n", ""},
                                {waits, "\n"}});
    ASSERT_FALSE(run.hung) << run.screen;
    EXPECT_EQ(run.exitCode, 0) << run.screen;
    expectInOrder(
        joinedNotices(run.screen),
        {"[Typing now goes to the windows: Enter closes the newest window, \"x y\" clicks it at x, y.]\n",
         "Click in the window to move the square there; close the window to end.\n",
         "[Window 1: to watch it, open this page in a browser:]\n  " + session.folder() +
             "/corvanth-windows/MoveToClick-window-1.html\n",
         "[Click at 120, 80 in window 1.]\n", "The square is at 120, 80.\n",
         "[Click at 30, 40.5 in window 1.]\n", "The square is at 30, 40.5.\n", "[Window 1 is closed.]\n",
         "Goodbye.\n", SHELL_PROMPT});
    std::string svg = ScratchFolder::read(session.folder() + "/corvanth-windows/MoveToClick-window-1.svg");
    EXPECT_NE(svg.find("<g transform=\"translate(10 20.5)\"><rect width=\"40\" height=\"40\""),
              std::string::npos)
        << svg;
}

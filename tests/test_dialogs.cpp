// Buffered-image, option-pane dialog and text-area commands over the link's
// test seam: the lines they send and the replies they read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "gwindow.h"
#include "platform.h"
#include "private/commandline.h"
#include "private/eventparser.h"
#include "private/eventqueue.h"
#include "private/idtables.h"
#include "private/replies.h"
#include "support/error_message.h"
#include "support/linkpipes.h"
#include "support/png_pixels.h"
#include "support/seam_objects.h"
#include "support/standin.h"
#include "support/standin_env.h"
#include "support/text_lines.h"

using namespace corvanth_detail;

namespace {

using Lines = std::vector<std::string>;

class DialogCommands : public SeamObjects {
protected:
    // Replaces each @ by the next of the ids given.
    static std::string withIds(std::string line, const std::vector<std::string>& ids) {
        // The line must hold at least as many @ as there are ids, or find returns npos and replace
        // throws std::out_of_range. Each search starts again from the front, so the ids fill the @
        // from left to right, and an id must not itself contain @. For example, "scale(@, @)" with
        // ids "\"a\"" and "\"b\"" becomes scale("a", "b").
        for (const std::string& id : ids) line.replace(line.find('@'), 1, id);
        return line;
    }

    // Backs the GWindow wrappers in the dialog test. The expected id comes from
    // idText(&windowRecord), so two wrappers on this one record send the same id.
    GWindowData windowRecord;
};

// Copies the texts into the library's Vector, keeping their order. An empty list stays empty and
// is sent as {}.
Vector<std::string> options(const std::vector<std::string>& texts) {
    Vector<std::string> list;
    for (const std::string& text : texts) list.add(text);
    return list;
}

// One command and the single line it must send. Each case is checked alone, right after its call.
struct LineCase {
    std::function<void()> send;
    std::string line;  // @ for the object's quoted id, then the other's or the window's
};

TEST_F(DialogCommands, BufferedImageLines) {
    GObject* o = object(0);
    GObject* other = object(1);
    const LineCase cases[] = {
        {[&] { pp->gbufferedimage_constructor(o, 0.0, 0.0, 200.9, 100.2, 16777215); },
         "GBufferedImage.create(@, 0, 0, 200, 100, 16777215)"},
        {[&] { pp->gbufferedimage_fill(o, -16777216); }, "GBufferedImage.fill(@, -16777216)"},
        {[&] { pp->gbufferedimage_fillRegion(o, 1.5, -2.5, 3.99, -0.5, 255); },
         "GBufferedImage.fillRegion(@, 1, -2, 3, 0, 255)"},
        {[&] { pp->gbufferedimage_resize(o, 10.7, 20.2, true); }, "GBufferedImage.resize(@, 10, 20, true)"},
        {[&] { pp->gbufferedimage_resize(o, 1, 2, false); }, "GBufferedImage.resize(@, 1, 2, false)"},
        {[&] { pp->gbufferedimage_setRGB(o, 2.9, -2.9, -1); }, "GBufferedImage.setRGB(@, 2, -2, -1)"},
        {[&] { pp->gbufferedimage_setRGB(o, 2147483647.9, -2147483648.9, 0); },
         "GBufferedImage.setRGB(@, 2147483647, -2147483648, 0)"},
    };
    for (const LineCase& c : cases) {
        // Each case expects only its own line, so sent() must give just the lines not yet checked.
        c.send();
        EXPECT_EQ(link.sent(), Lines{withIds(c.line, {quotedId(0)})});
    }

    // A value an int can't hold is refused before anything is sent.
    EXPECT_EQ(errorMessageOf([&] { pp->gbufferedimage_setRGB(o, 1e10, 0, 0); }),
              "GBufferedImage.setRGB: 1e+10 is outside the range of int");
    // The refused value is printed as the stream prints it, so NaN shows as nan, negative infinity
    // as -inf and 1e10 as 1e+10.
    EXPECT_EQ(errorMessageOf([&] { pp->gbufferedimage_constructor(other, 0, 0, std::nan(""), 1, 0); }),
              "GBufferedImage.create: nan is outside the range of int");
    EXPECT_EQ(errorMessageOf([&] { pp->gbufferedimage_resize(o, 1, -INFINITY, true); }),
              "GBufferedImage.resize: -inf is outside the range of int");
    // None of the three refused calls let anything out, including the create for the second
    // object.
    EXPECT_EQ(link.sent(), Lines{});

    // The reply is queued before the call that reads it. The result text is returned as it stands,
    // with spaces kept, as the load case shows.
    link.reply("result:GDimension(2, 3)\n");
    EXPECT_EQ(pp->gbufferedimage_scale(o, other, 2, 3), "GDimension(2, 3)");
    EXPECT_EQ(link.sent(), Lines{withIds("GBufferedImage.scale(@, @, 2, 3)", {quotedId(0), quotedId(1)})});
    link.reply("result: loaded \n");
    EXPECT_EQ(pp->gbufferedimage_load(o, "pic \"1\".ppm"), " loaded ");
    // A double quote inside a string argument goes out as the octal escape \042, so the path's
    // quotes cannot end the quoted string.
    EXPECT_EQ(link.sent(), Lines{withIds("GBufferedImage.load(@, \"pic \\0421\\042.ppm\")", {quotedId(0)})});
}

// Only the reply text "ok" counts as success. Any other result text becomes the error message,
// even an empty one. The two replies queued here serve the next two saves in turn.
TEST_F(DialogCommands, SaveWantsOk) {
    link.reply("result:ok\n");
    pp->gbufferedimage_save(object(0), "out.ppm");
    EXPECT_EQ(link.sent(), Lines{withIds("GBufferedImage.save(@, \"out.ppm\")", {quotedId(0)})});
    link.reply("result:save: can't write out.ppm\nresult:\n");
    EXPECT_EQ(errorMessageOf([&] { pp->gbufferedimage_save(object(0), "out.ppm"); }),
              "save: can't write out.ppm");
    EXPECT_EQ(errorMessageOf([&] { pp->gbufferedimage_save(object(0), "out.ppm"); }), "");
}

// A new image is an action source. One that the back end never heard of,
// because a size was refused or the line could not go out, leaves no entry
// behind, as a timer does.
TEST_F(DialogCommands, OnlyAnImageTheBackEndHeardOfIsAnActionSource) {
    // Parses an actionPerformed event that names object i's id and returns its source. This is
    // nullptr when no source is recorded for that id.
    auto sourceNamed = [&](int i) {
        return GActionEvent(parseEvent("actionPerformed(" + quotedId(i) + ", \"x\", 1)")).getSource();
    };
    pp->gbufferedimage_constructor(object(0), 0, 0, 1, 1, 0);
    EXPECT_EQ(sourceNamed(0), object(0));

    // Refusals of three kinds: a NaN width, a height of 3e9 that is past the int range, and an x
    // of negative infinity.
    const std::function<void()> refused[] = {
        [&] { pp->gbufferedimage_constructor(object(1), 0, 0, std::nan(""), 1, 0); },
        [&] { pp->gbufferedimage_constructor(object(1), 0, 0, 1, 3e9, 0); },
        [&] { pp->gbufferedimage_constructor(object(1), -INFINITY, 0, 1, 1, 0); },
    };
    for (const auto& create : refused) {
        EXPECT_NE(errorMessageOf(create), "");
        // A refused create leaves no source entry for the object, checked both in the table and
        // through an event.
        EXPECT_EQ(sourceTable().get(id(1)), nullptr);
        EXPECT_EQ(sourceNamed(1), nullptr);
    }
    // Of all the creates so far, only the first, accepted one reached the link.
    EXPECT_EQ(link.sent(), Lines{withIds("GBufferedImage.create(@, 0, 0, 1, 1, 0)", {quotedId(0)})});

    // After closeCommands the next send fails with the putPipe message. The image that could not
    // be announced is still not registered.
    link.closeCommands();
    EXPECT_EQ(errorMessageOf([&] { pp->gbufferedimage_constructor(object(1), 0, 0, 1, 1, 0); }),
              "putPipe: The back end has closed the link");
    EXPECT_EQ(sourceTable().get(id(1)), nullptr);
    // Nothing else of these families touches the table.
    EXPECT_EQ(errorMessageOf([&] { pp->gtextarea_create(object(1), 1, 1); }),
              "putPipe: The back end has closed the link");
    EXPECT_EQ(sourceTable().get(id(1)), nullptr);
}

// Unlike images, text-area sizes keep their fractions (150.25). A tab and a newline in the text go
// out as \t and \n.
TEST_F(DialogCommands, TextAreaLines) {
    GObject* o = object(0);
    const LineCase cases[] = {
        {[&] { pp->gtextarea_create(o, 300, 150.25); }, "GTextArea.create(@, 300, 150.25)"},
        {[&] { pp->gtextarea_setText(o, "a\tb\n"); }, "GTextArea.setText(@, \"a\\tb\\n\")"},
        {[&] { pp->gtextarea_setFont(o, "Monospaced-12"); }, "GTextArea.setFont(@, \"Monospaced-12\")"},
        {[&] { pp->gtextarea_setEditable(o, false); }, "GTextArea.setEditable(@, false)"},
        {[&] { pp->gtextarea_setBackgroundColor(o, "#FFEE00"); },
         "GTextArea.setBackgroundColor(@, \"#FFEE00\")"},
    };
    for (const LineCase& c : cases) {
        c.send();
        EXPECT_EQ(link.sent(), Lines{withIds(c.line, {quotedId(0)})});
    }
    // The reply's backslash and n stay two characters in the returned text. getText does not turn
    // them back into a line end.
    link.reply("result:first\\nsecond\n");
    EXPECT_EQ(pp->gtextarea_getText(o), "first\\nsecond");
    EXPECT_EQ(link.sent(), Lines{withIds("GTextArea.getText(@)", {quotedId(0)})});
}

// Dialog arguments are joined by bare commas, while an option list keeps ", " inside its braces. A
// null parent goes out as the empty string "", and a window goes out as its quoted id.
TEST_F(DialogCommands, DialogLinesUseBareCommasAndAnEmptyParent) {
    GWindow window(&windowRecord);
    GWindow sameWindow(&windowRecord);
    std::string windowId = "\"" + idText(&windowRecord) + "\"";
    struct DialogCase {
        std::function<void()> show;
        std::string line;  // @ for the window's quoted id
    };
    const DialogCase cases[] = {
        {[&] { pp->goptionpane_showConfirmDialog("Continue?", "Question", 0, nullptr); },
         "GOptionPane.showConfirmDialog(\"Continue?\",\"Question\",0,\"\")"},
        {[&] { pp->goptionpane_showConfirmDialog("", "", -1, &window); },
         "GOptionPane.showConfirmDialog(\"\",\"\",-1,@)"},
        {[&] { pp->goptionpane_showInputDialog("Name?", "Ask", &sameWindow); },
         "GOptionPane.showInputDialog(\"Name?\",\"Ask\",@)"},
        {[&] { pp->goptionpane_showMessageDialog("Say \"hi\"\nnow", "T", 2, nullptr); },
         "GOptionPane.showMessageDialog(\"Say \\042hi\\042\\nnow\",\"T\",2,\"\")"},
        {[&] {
             pp->goptionpane_showOptionDialog("Pick", "Menu", options({"a", "b"}), "a", &window);
         },
         "GOptionPane.showOptionDialog(\"Pick\",\"Menu\",{\"a\", \"b\"},\"a\",@)"},
        {[&] { pp->goptionpane_showOptionDialog("Pick", "Menu", options({"only"}), "", nullptr); },
         "GOptionPane.showOptionDialog(\"Pick\",\"Menu\",{\"only\"},\"\",\"\")"},
        {[&] { pp->goptionpane_showOptionDialog("Pick", "Menu", options({}), "x", nullptr); },
         "GOptionPane.showOptionDialog(\"Pick\",\"Menu\",{},\"x\",\"\")"},
    };
    for (const DialogCase& c : cases) {
        // Each dialog reads one reply, so one reply is queued before each call.
        link.reply("result:0\n");
        c.show();
        std::string expected = c.line;
        // Only lines with an @ are filled in. With no @ present, withIds would throw.
        if (expected.find('@') != std::string::npos) expected = withIds(expected, {windowId});
        EXPECT_EQ(link.sent(), Lines{expected});
    }
}

TEST_F(DialogCommands, DialogReplies) {
    link.reply("result:-1\nresult:yes\nresult:2\nresult:\n");
    // A confirm reply is parsed as an integer. "yes", and an empty reply for the option dialog,
    // give stringToInteger errors that quote the text.
    EXPECT_EQ(pp->goptionpane_showConfirmDialog("Continue?", "Question", 0, nullptr), -1);
    EXPECT_EQ(errorMessageOf([&] { pp->goptionpane_showConfirmDialog("Continue?", "Question", 0, nullptr); }),
              "stringToInteger: Illegal integer format (yes)");
    EXPECT_EQ(pp->goptionpane_showOptionDialog("Pick", "Menu", options({"a", "b", "c"}), "a", nullptr), 2);
    EXPECT_EQ(
        errorMessageOf([&] { pp->goptionpane_showOptionDialog("Pick", "Menu", options({}), "", nullptr); }),
        "stringToInteger: Illegal integer format ()");

    // The input dialog reads past the acknowledgement reply and returns the next one, spaces
    // included.
    link.reply("result:___jbe___ack___\nresult: Ada \n");
    EXPECT_EQ(pp->goptionpane_showInputDialog("Name?", "Ask", nullptr), " Ada ");

    // The message dialog reads on to its reply, queueing what comes first,
    // and leaves the next reply for the next command.
    link.reply("event:actionPerformed(\"0x1\", \"x\", 1)\nresult:\nresult:after\n");
    // The event that comes before the message dialog's empty reply is queued. The reply after it
    // is left for the input dialog that follows.
    pp->goptionpane_showMessageDialog("Done", "T", 1, nullptr);
    EXPECT_FALSE(eventQueue().isEmpty());
    EXPECT_EQ(pp->goptionpane_showInputDialog("Next?", "", nullptr), "after");

    // An error reply becomes the message "Java backend: " followed by the reply text.
    link.reply("error:Headless\n");
    EXPECT_EQ(errorMessageOf([&] { pp->goptionpane_showMessageDialog("m", "t", 0, nullptr); }),
              "Java backend: Headless");
}

}  // namespace

namespace {

// The working directory as the program finds it.
std::string realFolder(const StandInSession& session) {
    // realpath resolves links in the path, as the program sees it. The buffer comes from malloc,
    // so it is copied and then freed with std::free.
    char* real = realpath(session.folder().c_str(), nullptr);
    std::string folder = real;
    std::free(real);
    return folder;
}

TEST(DialogsEndToEnd, DialogsAskThePersonAtTheConsole) {
    StandInSession session;
    session.setTimeout(60);
    BackEndRun run = session.run({CONTROLS_PROBE_PATH, "dialogs"},
                                 "maybe\nY\n___jbe___ack___\nAda Lovelace\n\n7\nblue\n/tmp/x.txt\n");
    EXPECT_EQ(run.process.exitCode, 0) << run.process.err;
    EXPECT_EQ(linesOf(run.console),
              (Lines{
                  "[Dialog \"Question\"] Continue?",
                  "yes or no? maybe",
                  "yes or no? Y",
                  "confirm 0",
                  "[Dialog \"Ask\"] Name?",
                  "> ___jbe___ack___",
                  "That text can't be sent; type another.",
                  "> Ada Lovelace",
                  "input [Ada Lovelace]",
                  "[Dialog \"Note\"] Saved.",
                  "Press Enter to go on. ",
                  "message done",
                  "[Dialog \"Menu\"] Pick",
                  "  1. red",
                  "  2. green",
                  "  3. blue",
                  "Choose 1 to 3 (Enter for green): 7",
                  "Choose 1 to 3 (Enter for green): blue",
                  "option 2",
                  "[Dialog \"Pick one\"] File to open, from " + realFolder(session) + "/ (*.txt)",
                  "Path: /tmp/x.txt",
                  "file [/tmp/x.txt]",
              }));
}

// With no input left, each dialog ends closed. Confirm and option give -1, input and file give
// empty text, and the message still ends as done.
TEST(DialogsEndToEnd, WithNothingMoreTypedEachDialogIsClosed) {
    StandInSession session;
    session.setTimeout(60);
    BackEndRun run = session.run({CONTROLS_PROBE_PATH, "dialogs"}, "");
    EXPECT_EQ(run.process.exitCode, 0) << run.process.err;
    EXPECT_EQ(linesOf(run.console),
              (Lines{
                  "[Dialog \"Question\"] Continue?",
                  "yes or no? ",
                  "confirm -1",
                  "[Dialog \"Ask\"] Name?",
                  "> ",
                  "input []",
                  "[Dialog \"Note\"] Saved.",
                  "Press Enter to go on. ",
                  "message done",
                  "[Dialog \"Menu\"] Pick",
                  "  1. red",
                  "  2. green",
                  "  3. blue",
                  "Choose 1 to 3 (Enter for green): ",
                  "option -1",
                  "[Dialog \"Pick one\"] File to open, from " + realFolder(session) + "/ (*.txt)",
                  "Path: ",
                  "file []",
              }));
}

TEST(DialogsEndToEnd, AScriptAnswersInPlaceOfThePerson) {
    StandInSession session;
    session.setTimeout(60);
    // Each @prefix line gives the reply for a command that begins with that text, so nothing is
    // asked on the console. Only the probe's own lines appear there.
    BackEndRun run = session.run({CONTROLS_PROBE_PATH, "dialogs"}, "",
                                 "@prefix GOptionPane.showConfirmDialog(\nresult:1\n"
                                 "@prefix GOptionPane.showInputDialog(\nresult:Grace\n"
                                 "@prefix GOptionPane.showMessageDialog(\nresult:\n"
                                 "@prefix GOptionPane.showOptionDialog(\nresult:0\n"
                                 "@prefix File.openFileDialog(\nresult:/picked\n");
    EXPECT_EQ(run.process.exitCode, 0) << run.process.err;
    EXPECT_EQ(linesOf(run.console),
              (Lines{"confirm 1", "input [Grace]", "message done", "option 0", "file [/picked]"}));
    ASSERT_GE(run.commands.size(), 3u);
    // The option dialog's line is found among the commands sent, with its default of green and an
    // empty parent.
    EXPECT_NE(
        std::find(
            run.commands.begin(), run.commands.end(),
            "GOptionPane.showOptionDialog(\"Pick\",\"Menu\",{\"red\", \"green\", \"blue\"},\"green\",\"\")"),
        run.commands.end());
}

TEST(DialogsEndToEnd, BufferedImagesKeepTheirPixelsAndSizes) {
    StandInSession session;
    session.setTimeout(60);
    BackEndRun run = session.run({CONTROLS_PROBE_PATH, "images"}, "");
    EXPECT_EQ(run.process.exitCode, 0) << run.process.err;
    EXPECT_EQ(linesOf(run.console), (Lines{
                                        "load GDimension(6, 2)",
                                        "scale GDimension(12, 4)",
                                        "error save: can't write no/such/folder/x.ppm",
                                        "error Java backend: load: can't read missing.ppm",
                                    }));
    // 4 by 3 white, a red square from (1, 1) on, a blue pixel at (0, 2),
    // then cut to 6 by 2 keeping what fits: new pixels are white.
    const std::string W = "\xFF\xFF\xFF", R = std::string("\xFF\0\0", 3), G = std::string("\0\xFF\0", 3);
    std::string smallBytes = ScratchFolder::read(session.folder() + "/small.ppm");
    // The pixels are written row by row. Row 0 is six whites. Row 1 is the old W R R R, then two
    // new whites. The blue pixel was on row 2, so the cut dropped it.
    EXPECT_EQ(smallBytes, "P6\n6 2\n255\n" + W + W + W + W + W + W + W + R + R + R + W + W);
    std::string bigBytes = ScratchFolder::read(session.folder() + "/big.ppm");
    std::string green;
    // 12 by 4 makes 48 pixels, and every one of them is expected green.
    for (int i = 0; i < 48; i++) green += G;
    EXPECT_EQ(bigBytes, "P6\n12 4\n255\n" + green);
}

}  // namespace

namespace {

// The stand-in shows a buffered image in the window that holds it, pixel
// for pixel, as its commands have left it.
TEST(DialogsEndToEnd, ABufferedImageAppearsInItsWindowsPicture) {
    StandInSession session;
    ProcessOptions options;
    options.cwd = session.folder();
    StandInFiles files;
    files.home = session.folder();
    files.pictures = session.folder() + "/pictures";
    files.console = session.folder() + "/console";
    files.input = "/dev/null";
    options.env = standInEnvironment(files);
    // The image is placed at (10, 20), 3 by 2, filled with 16711680 (0xFF0000). setRGB then sets
    // (1, 1) to 255 (0x0000FF).
    options.input =
        "GCompound.create(\"0xc0\")\n"
        "GWindow.create(\"0xd1\", 100, 80, \"0xc0\")\n"
        "GWindow.setVisible(\"0xd1\", true)\n"
        "GBufferedImage.create(\"0xb1\", 10, 20, 3, 2, 16711680)\n"
        "GBufferedImage.setRGB(\"0xb1\", 1, 1, 255)\n"
        "GCompound.add(\"0xc0\", \"0xb1\")\n";
    options.timeoutSeconds = 60;
    ProcessResult run =
        runProcess({STANDIN_JAVA_PATH, "-Xdock:name=prog", "-jar", "vrk.jar", "prog"}, options);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The window's picture file is named after the prog argument given on the command line.
    std::string svg = ScratchFolder::read(session.folder() + "/pictures/prog-window-1.svg");
    EXPECT_NE(svg.find("<g transform=\"translate(10 20)\"><image width=\"3\" height=\"2\""),
              std::string::npos)
        << svg;
    PngPixels image = embeddedPng(svg);
    EXPECT_EQ(image.problem, "");
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 2);
    // In row-major order, (1, 1) is index 1*3+1 = 4, the single blue entry.
    EXPECT_EQ(image.pixels, (std::vector<int>{0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000, 0x0000FF, 0xFF0000}));
}

}  // namespace

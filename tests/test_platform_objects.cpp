// The commands of shapes, labels, images and compounds, one table of them:
// each call, the exact line it sends, the reply the back end gives and the
// result or the exact error. Through the link's test seam; the ids are
// addresses that stand for objects, since a command only names them.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "error.h"
#include "gevents.h"
#include "gwindow.h"
#include "platform.h"
#include "private/commandline.h"
#include "private/idtables.h"
#include "support/error_message.h"
#include "support/linkpipes.h"
#include "support/standin.h"

using namespace corvanth_detail;

namespace {

using Lines = std::vector<std::string>;

// Turns each kind of result a call returns into the text a case's result holds, so a single string
// comparison covers booleans, reals, rectangles and dimensions.
std::string text(bool value) {
    return value ? "true" : "false";
}

std::string text(double value) {
    // Reals are written by realText, so a font ascent of 12 compares as "12" and a descent of 3.5
    // as "3.5".
    return realText(value);
}

std::string text(const GRectangle& value) {
    // The type name goes before toString's text, so that the result reads as the reply did, as in
    // GRectangle(10, 20, 30, 40).
    return "GRectangle" + value.toString();
}

std::string text(const GDimension& value) {
    return "GDimension" + value.toString();
}

// Each case's call gives its result as text: "" when it returns nothing,
// "error: " and the message when it raises.
struct Case {
    std::string line;   // with {obj}, {other} and {window} for the ids
    std::string reply;  // fed before the call, each line with its "\n"
    // Runs the platform call and gives its result as text; outcome turns an ErrorException it
    // raises into the error text.
    std::function<std::string()> call;
    std::string result;
};

class ObjectCommands : public ::testing::Test {
protected:
    Platform& pp = *getPlatform();
    LinkPipes link;
    // The longs are never read through the GObject pointers. Only their two distinct addresses
    // matter, because the calls turn them into ids.
    long objectStorage = 0;
    long otherStorage = 0;
    GObject* obj = reinterpret_cast<GObject*>(&objectStorage);
    GObject* other = reinterpret_cast<GObject*>(&otherStorage);
    // The window wraps record, and in a command the window is named by the record's address, as
    // the {window} slot in expand shows.
    GWindowData record;
    GWindow gw{&record};

    // Each search starts again from the beginning of the line, so every occurrence of a slot is
    // replaced, as in GCompound.add, which names both {obj} and {other}. This ends only because no
    // id text contains a slot name.
    std::string expand(std::string line) const {
        const std::pair<std::string, std::string> slots[] = {
            {"{obj}", idText(obj)}, {"{other}", idText(other)}, {"{window}", idText(&record)}};
        for (const auto& slot : slots) {
            for (std::string::size_type at; (at = line.find(slot.first)) != std::string::npos;) {
                line.replace(at, slot.first.size(), slot.second);
            }
        }
        return line;
    }

    // Only ErrorException is caught, so any other exception ends the test instead of becoming a
    // result.
    static std::string outcome(const std::function<std::string()>& call) {
        try {
            return call();
        } catch (const ErrorException& ex) {
            return "error: " + ex.getMessage();
        }
    }

    // A call that returns nothing, as a call that gives "".
    template <typename Body>
    static std::function<std::string()> none(Body body) {
        return [body] {
            body();
            return std::string();
        };
    }
};

// This is what a reply of the wrong type gives when getGLabelSize reads a dimension token by
// token. By contrast, createGImage and getBounds reject a wrong type with "unexpected result" and
// their own name.
const char* const GDIMENSION_MISMATCH =
    "error: TokenScanner: Found \"GRectangle\" when expecting \"GDimension\"";

TEST_F(ObjectCommands, EachCommandSendsItsLineAndReadsItsReply) {
    // These are local copies, so the [=] lambdas capture plain pointers rather than the fixture.
    // The name w lets the window cases capture gw by reference, or copy it into a temporary
    // GWindow, which still sends the same id.
    Platform* p = &pp;
    GObject* o = obj;
    GObject* o2 = other;
    const GWindow& w = gw;
    const Case cases[] = {
        // Creation.
        {R"(GRect.create("{obj}", 100, 50))", "", none([=] { p->createGRect(o, 100, 50); }), ""},
        {R"(GRoundRect.create("{obj}", 100, 50, 10))", "", none([=] { p->createGRoundRect(o, 100, 50, 10); }),
         ""},
        {R"(G3DRect.create("{obj}", 100, 50, true))", "", none([=] { p->createG3DRect(o, 100, 50, true); }),
         ""},
        {R"(G3DRect.create("{obj}", 0.5, 1e-05, false))", "",
         none([=] { p->createG3DRect(o, 0.5, 0.00001, false); }), ""},
        {R"(GOval.create("{obj}", 1.23457e+06, -0))", "", none([=] { p->createGOval(o, 1234567, -0.0); }),
         ""},
        {R"(GArc.create("{obj}", 80, 60, 45, 270))", "", none([=] { p->createGArc(o, 80, 60, 45, 270); }),
         ""},
        {R"(GLine.create("{obj}", 10, 20, 30.5, 40))", "", none([=] { p->createGLine(o, 10, 20, 30.5, 40); }),
         ""},
        {R"(GPolygon.create("{obj}"))", "", none([=] { p->createGPolygon(o); }), ""},
        {R"(GCompound.create("{obj}"))", "", none([=] { p->createGCompound(o); }), ""},
        {R"(GLabel.create("{obj}", "Score: 10"))", "", none([=] { p->createGLabel(o, "Score: 10"); }), ""},
        {R"(GLabel.create("{obj}", "say \042hi\042\\\n"))", "",
         none([=] { p->createGLabel(o, "say \"hi\"\\\n"); }), ""},
        {R"(GImage.create("{obj}", "my picture.png"))", "result:GDimension(200, 150)\n",
         [=] { return text(p->createGImage(o, "my picture.png")); }, "GDimension(200, 150)"},
        {R"(GImage.create("{obj}", "a.png"))",
         "result:___jbe___ack___\nresult:GDimension(-1.5, 2) and more\n",
         [=] { return text(p->createGImage(o, "a.png")); }, "GDimension(-1.5, 2)"},
        {R"(GImage.create("{obj}", "a.png"))", "result:GRectangle(1, 2, 3, 4)\n",
         [=] { return text(p->createGImage(o, "a.png")); },
         "error: createGImage: unexpected result: GRectangle(1, 2, 3, 4)"},
        {R"(GImage.create("{obj}", "a.png"))", "result:GDimension(200)\n",
         [=] { return text(p->createGImage(o, "a.png")); },
         "error: TokenScanner: Found \")\" when expecting \",\""},
        {R"(GImage.create("{obj}", "missing.png"))", "error:File not found: missing.png\n",
         [=] { return text(p->createGImage(o, "missing.png")); },
         "error: Java backend: File not found: missing.png"},

        // Structure.
        {R"(GObject.delete("{obj}"))", "", none([=] { p->deleteGObject(o); }), ""},
        {R"(GCompound.add("{obj}", "{other}"))", "", none([=] { p->add(o, o2); }), ""},
        {R"(GObject.remove("{other}"))", "", none([=] { p->remove(o2); }), ""},
        {R"(GObject.sendForward("{obj}"))", "", none([=] { p->sendForward(o); }), ""},
        {R"(GObject.sendToFront("{obj}"))", "", none([=] { p->sendToFront(o); }), ""},
        {R"(GObject.sendBackward("{obj}"))", "", none([=] { p->sendBackward(o); }), ""},
        {R"(GObject.sendToBack("{obj}"))", "", none([=] { p->sendToBack(o); }), ""},

        // What a window shows.
        {R"(GWindow.draw("{window}", "{obj}"))", "", none([=, &w] { p->draw(w, o); }), ""},
        {R"(GWindow.draw("{window}", "0x0"))", "", none([=, &w] { p->draw(w, nullptr); }), ""},
        {R"(GWindow.draw("{window}", "{obj}"))", "", none([=] { p->draw(GWindow(w), o); }), ""},
        {R"(GWindow.addToRegion("{window}", "{obj}", "SOUTH"))", "",
         none([=, &w] { p->addToRegion(w, o, "SOUTH"); }), ""},
        {R"(GWindow.removeFromRegion("{window}", "{obj}", "SOUTH"))", "",
         none([=, &w] { p->removeFromRegion(w, o, "SOUTH"); }), ""},
        {R"(GWindow.setRegionAlignment("{window}", "SOUTH", "CENTER"))", "",
         none([=, &w] { p->setRegionAlignment(w, "SOUTH", "CENTER"); }), ""},

        // Properties.
        {R"(GObject.setLocation("{obj}", 12.5, -3))", "", none([=] { p->setLocation(o, 12.5, -3); }), ""},
        {R"(GObject.setLocation("{obj}", 1.23457e+06, 0.25))", "",
         none([=] { p->setLocation(o, 1234567, 0.25); }), ""},
        {R"(GObject.setSize("{obj}", 30, 40))", "", none([=] { p->setSize(o, 30, 40); }), ""},
        {R"(GObject.setColor("{obj}", "#FF00FF"))", "", none([=] { p->setColor(o, "#FF00FF"); }), ""},
        {R"(GObject.setColor("{obj}", ""))", "", none([=] { p->setColor(o, ""); }), ""},
        {R"(GObject.setFillColor("{obj}", "RED"))", "", none([=] { p->setFillColor(o, "RED"); }), ""},
        {R"(GObject.setFilled("{obj}", true))", "", none([=] { p->setFilled(o, true); }), ""},
        {R"(GObject.setVisible("{obj}", false))", "", none([=] { p->setVisible(o, false); }), ""},
        {R"(GObject.setLineWidth("{obj}", 2))", "", none([=] { p->setLineWidth(o, 2); }), ""},
        {R"(GObject.scale("{obj}", 2, 2))", "", none([=] { p->scale(o, 2, 2); }), ""},
        {R"(GObject.rotate("{obj}", 45))", "", none([=] { p->rotate(o, 45); }), ""},
        {R"(G3DRect.setRaised("{obj}", false))", "", none([=] { p->setRaised(o, false); }), ""},
        {R"(GArc.setStartAngle("{obj}", 90))", "", none([=] { p->setStartAngle(o, 90); }), ""},
        {R"(GArc.setSweepAngle("{obj}", -180))", "", none([=] { p->setSweepAngle(o, -180); }), ""},
        {R"(GArc.setFrameRectangle("{obj}", 1, 2, 3, 4))", "",
         none([=] { p->setFrameRectangle(o, 1, 2, 3, 4); }), ""},
        {R"(GLine.setStartPoint("{obj}", 0, 0))", "", none([=] { p->setStartPoint(o, 0, 0); }), ""},
        {R"(GLine.setEndPoint("{obj}", 6.12323e-16, 10))", "",
         none([=] { p->setEndPoint(o, 6.123233995736766e-16, 10); }), ""},
        {R"(GPolygon.addVertex("{obj}", -5, nan))", "",
         none([=] { p->addVertex(o, -5, -std::numeric_limits<double>::quiet_NaN()); }), ""},
        {R"(GLabel.setFont("{obj}", "SansSerif-18"))", "", none([=] { p->setFont(o, "SansSerif-18"); }), ""},
        {R"(GLabel.setLabel("{obj}", "line\nend"))", "", none([=] { p->setLabel(o, "line\nend"); }), ""},

        // Queries.
        {R"(GObject.contains("{obj}", 5, 6))", "result:true\n", [=] { return text(p->contains(o, 5, 6)); },
         "true"},
        {R"(GObject.contains("{obj}", 5, 6))", "result:false\n", [=] { return text(p->contains(o, 5, 6)); },
         "false"},
        {R"(GObject.contains("{obj}", 5, 6))", "result:True\n", [=] { return text(p->contains(o, 5, 6)); },
         "false"},
        {R"(GObject.contains("{obj}", 5, 6))", "result:1\n", [=] { return text(p->contains(o, 5, 6)); },
         "false"},
        {R"(GObject.contains("{obj}", 5, 6))", "result: true\n", [=] { return text(p->contains(o, 5, 6)); },
         "false"},
        {R"(GObject.contains("{obj}", 5, 6))", "result:\n", [=] { return text(p->contains(o, 5, 6)); },
         "false"},
        {R"(GObject.getBounds("{obj}"))", "result:GRectangle(10, 20, 30, 40)\n",
         [=] { return text(p->getBounds(o)); }, "GRectangle(10, 20, 30, 40)"},
        {R"(GObject.getBounds("{obj}"))", "result:GRectangle(-5, 0, 7.5, 2)\n",
         [=] { return text(p->getBounds(o)); }, "GRectangle(-5, 0, 7.5, 2)"},
        {R"(GObject.getBounds("{obj}"))", "result:GDimension(1, 2)\n", [=] { return text(p->getBounds(o)); },
         "error: getBounds: unexpected result: GDimension(1, 2)"},
        {R"(GObject.getBounds("{obj}"))", "result:GRectangle(1, 2, 3)\n",
         [=] { return text(p->getBounds(o)); }, "error: TokenScanner: Found \")\" when expecting \",\""},
        {R"(GLabel.getFontAscent("{obj}"))", "result:12\n", [=] { return text(p->getFontAscent(o)); }, "12"},
        {R"(GLabel.getFontAscent("{obj}"))", "result:\n", [=] { return text(p->getFontAscent(o)); },
         "error: stringToReal: Illegal floating-point format ()"},
        {R"(GLabel.getFontDescent("{obj}"))", "result:3.5\n", [=] { return text(p->getFontDescent(o)); },
         "3.5"},
        {R"(GLabel.getFontDescent("{obj}"))", "result:x\n", [=] { return text(p->getFontDescent(o)); },
         "error: stringToReal: Illegal floating-point format (x)"},
        {R"(GLabel.getGLabelSize("{obj}"))", "result:GDimension(45, 16)\n",
         [=] { return text(p->getGLabelSize(o)); }, "GDimension(45, 16)"},
        {R"(GLabel.getGLabelSize("{obj}"))", "result:GRectangle(45, 16)\n",
         [=] { return text(p->getGLabelSize(o)); }, GDIMENSION_MISMATCH},
    };
    // On the reply side, an ___jbe___ack___ line is skipped before the real result, and text after
    // a parsed value is ignored. An error: line raises with the "Java backend:" prefix. An empty
    // reply where a real is read raises from stringToReal. contains is true only for the exact
    // reply true, so True, 1, " true" and an empty reply all give false.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line + " <- " + c.reply);
        // The reply is fed before the call, because a query reads it while it waits. Commands that
        // expect no answer are fed the empty string.
        link.reply(c.reply);
        EXPECT_EQ(outcome(c.call), c.result);
        // Each case expects only its own single line, so sent() gives the lines since it was last
        // called. A case whose call raises on its reply has still sent its command once.
        EXPECT_EQ(link.sent(), Lines{expand(c.line)});
    }
}

// Events that come while a query waits are queued for the program; an
// error line raises and leaves them queued.
TEST_F(ObjectCommands, AQueryQueuesTheEventsThatComeBeforeItsReply) {
    // The timer event comes ahead of the result. contains still returns true from the result line,
    // and the event stays queued until getNextEvent takes it.
    link.reply("event:timerTicked(\"0x0\", 7)\nresult:true\n");
    EXPECT_TRUE(pp.contains(obj, 1, 2));
    GEvent queued = pp.getNextEvent(0);
    EXPECT_EQ(queued.getEventClass(), TIMER_EVENT);
    // Only the query's line has gone out, so taking the queued event sends no command.
    EXPECT_EQ(link.sent(), Lines{expand(R"(GObject.contains("{obj}", 1, 2))")});
}

TEST_F(ObjectCommands, TheSameObjectHasTheSameIdAndCopiesOfAWindowNameOneRecord) {
    GWindow copy = gw;
    GWindowData otherRecord;
    pp.draw(gw, obj);
    pp.draw(copy, obj);
    // A temporary window over a second record is named by that record's address, which differs
    // from the first.
    pp.draw(GWindow(&otherRecord), obj);
    EXPECT_EQ(
        link.sent(),
        (Lines{expand(R"(GWindow.draw("{window}", "{obj}"))"), expand(R"(GWindow.draw("{window}", "{obj}"))"),
               "GWindow.draw(\"" + idText(&otherRecord) + "\", " + expand(R"("{obj}"))")}));
    EXPECT_NE(idText(&otherRecord), idText(&record));
}

}  // namespace

// Without a back end every command raises, except the object's deletion,
// which destructors send and which must not raise.
TEST(ObjectCommandsInPlainMode, RaiseTheClearErrorButDeletionDoesNothing) {
    // No link is connected here, so every call, queries included, raises from putPipe with the
    // no-back-end message.
    Platform* p = getPlatform();
    long storage = 0;
    GObject* o = reinterpret_cast<GObject*>(&storage);
    GWindowData record;
    GWindow w(&record);
    // Every platform call of the table above except deleteGObject, which is checked alone after
    // the loop.
    const std::function<void()> calls[] = {
        [=] { p->createGRect(o, 1, 2); },
        [=] { p->createGRoundRect(o, 1, 2, 3); },
        [=] { p->createG3DRect(o, 1, 2, true); },
        [=] { p->createGOval(o, 1, 2); },
        [=] { p->createGArc(o, 1, 2, 3, 4); },
        [=] { p->createGLine(o, 1, 2, 3, 4); },
        [=] { p->createGPolygon(o); },
        [=] { p->createGCompound(o); },
        [=] { p->createGLabel(o, "x"); },
        [=] { p->createGImage(o, "x"); },
        [=] { p->add(o, o); },
        [=] { p->remove(o); },
        [=] { p->sendForward(o); },
        [=] { p->sendToFront(o); },
        [=] { p->sendBackward(o); },
        [=] { p->sendToBack(o); },
        [=] { p->draw(w, o); },
        [=] { p->addToRegion(w, o, "NORTH"); },
        [=] { p->removeFromRegion(w, o, "NORTH"); },
        [=] { p->setRegionAlignment(w, "NORTH", "LEFT"); },
        [=] { p->setLocation(o, 1, 2); },
        [=] { p->setSize(o, 1, 2); },
        [=] { p->setColor(o, "RED"); },
        [=] { p->setFillColor(o, "RED"); },
        [=] { p->setFilled(o, true); },
        [=] { p->setVisible(o, true); },
        [=] { p->setLineWidth(o, 1); },
        [=] { p->scale(o, 1, 2); },
        [=] { p->rotate(o, 1); },
        [=] { p->setRaised(o, true); },
        [=] { p->setStartAngle(o, 1); },
        [=] { p->setSweepAngle(o, 1); },
        [=] { p->setFrameRectangle(o, 1, 2, 3, 4); },
        [=] { p->setStartPoint(o, 1, 2); },
        [=] { p->setEndPoint(o, 1, 2); },
        [=] { p->addVertex(o, 1, 2); },
        [=] { p->setFont(o, "Serif-12"); },
        [=] { p->setLabel(o, "x"); },
        [=] { p->contains(o, 1, 2); },
        [=] { p->getBounds(o); },
        [=] { p->getFontAscent(o); },
        [=] { p->getFontDescent(o); },
        [=] { p->getGLabelSize(o); },
    };
    for (const auto& call : calls) EXPECT_EQ(errorMessageOf(call), "putPipe: No back end is running");
    // errorMessageOf gives "(no error)" when the call returns, so a deletion that quietly does
    // nothing passes.
    EXPECT_EQ(errorMessageOf([=] { p->deleteGObject(o); }), "(no error)");
}

// Once the back end has gone, a command raises and the deletion is lost
// without a word.
TEST(ObjectCommandsAfterTheBackEnd, RaiseButDeletionDoesNothing) {
    // Here a link exists but its command channel is closed, so a command reports a closed link
    // rather than a missing back end.
    long storage = 0;
    GObject* o = reinterpret_cast<GObject*>(&storage);
    LinkPipes link;
    link.closeCommands();
    // The deletion is tried first, and the call after it still raises the closed-link error: the
    // lost deletion changes nothing that the next command sees.
    EXPECT_EQ(errorMessageOf([=] { getPlatform()->deleteGObject(o); }), "(no error)");
    EXPECT_EQ(errorMessageOf([=] { getPlatform()->setVisible(o, true); }),
              "putPipe: The back end has closed the link");
}

// A sample of the commands end to end: the library's lines pass the
// stand-in's checks in order, and the queries answer from what was sent.
TEST(ObjectCommandsEndToEnd, ReachTheStandInAndAnswerFromWhatWasSent) {
    StandInSession session;
    session.setTimeout(60);
    BackEndRun run =
        session.run({OBJECTS_PROBE_PATH}, "", "", {"CORVANTH_JAVA_PICTURES=" + session.folder()});
    ASSERT_EQ(run.process.exitCode, 0) << run.process.err;
    // The probe's first console line holds a leading word, then five ids, each after one space.
    // The loop takes the text from each space to the next, and the last id runs to the end of the
    // line.
    std::string ids = run.console.substr(0, run.console.find('\n'));
    std::vector<std::string> id;
    for (std::string::size_type at = ids.find(' '); at != std::string::npos; at = ids.find(' ', at + 1)) {
        id.push_back(ids.substr(at + 1, ids.find(' ', at + 1) - at - 1));
    }
    ASSERT_EQ(id.size(), 5u) << ids;
    const std::string rect = "\"" + id[0] + "\"", label = "\"" + id[1] + "\"", top = "\"" + id[2] + "\"";
    const std::string image = "\"" + id[3] + "\"", window = "\"" + id[4] + "\"";
    // These are the expected commands in the probe's order: ids are quoted as the commands quote
    // them, and the quotes inside the label go out as \042.
    const Lines objectCommands = {
        "GRect.create(" + rect + ", 100, 50)",
        "GObject.setLocation(" + rect + ", 12.5, -3)",
        "GObject.setFilled(" + rect + ", true)",
        "GObject.setColor(" + rect + ", \"#FF0000\")",
        "GLabel.create(" + label + ", \"Score: \\04210\\042\")",
        "GCompound.create(" + top + ")",
        "GCompound.add(" + top + ", " + rect + ")",
        "GWindow.create(" + window + ", 300, 200, " + top + ")",
        "GWindow.draw(" + window + ", " + label + ")",
        "GObject.contains(" + rect + ", 13, -2)",
        "GObject.contains(" + rect + ", 200, 0)",
        "GObject.getBounds(" + rect + ")",
        "GLabel.getFontAscent(" + label + ")",
        "GLabel.getFontDescent(" + label + ")",
        "GLabel.getGLabelSize(" + label + ")",
        "GImage.create(" + image + ", \"missing.png\")",
        "GObject.remove(" + rect + ")",
        "GObject.delete(" + rect + ")",
        "GObject.delete(" + label + ")",
    };
    Lines sent;
    // Lines beginning with JBEConsole are the probe's own printing and are left out, so only
    // object and window commands are compared.
    for (const std::string& command : run.commands) {
        if (command.compare(0, 10, "JBEConsole") != 0) sent.push_back(command);
    }
    EXPECT_EQ(sent, objectCommands);
    // Everything after the ids line is the probe's answers. The rectangle at 12.5, -3 spans x from
    // 12.5 to 112.5 and y from -3 to 47, so the point 13, -2 lies inside it and 200, 0 outside.
    // The bounds repeat the location and size that were sent.
    std::string answers = run.console.substr(run.console.find('\n') + 1);
    EXPECT_EQ(answers.substr(0, answers.find("image ")),
              "contains 1 0\n"
              "bounds (12.5, -3, 100, 50)\n"
              "label 1 1 1\n");
    EXPECT_EQ(answers.find("image Java backend: GImage.create: can't read the picture missing.png: "),
              answers.find("image "));
}

// Event lines as the back end sends them, parsed over the link's test seam.
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "console.h"
#include "error.h"
#include "gevents.h"
#include "private/commandline.h"
#include "private/consolestreambuf.h"
#include "private/eventparser.h"
#include "private/idtables.h"
#include "support/linkpipes.h"

using namespace corvanth_detail;

namespace {

using Lines = std::vector<std::string>;

// A registered window, timer and interactor, as their creators leave them.
class EventParser : public ::testing::Test {
protected:
    // Each id is the idText of its record's address, registered in the matching table so that
    // parseEvent can look the quoted id up again.
    void SetUp() override {
        windowId = idText(&windowRecord);
        timerId = idText(timerRecord);
        sourceId = idText(source());
        windowTable().put(windowId, &windowRecord);
        timerTable().put(timerId, timerRecord);
        sourceTable().put(sourceId, source());
    }
    // Every registration is undone, so no id is left in a table for the next test.
    void TearDown() override {
        windowTable().remove(windowId);
        timerTable().remove(timerId);
        sourceTable().remove(sourceId);
    }
    // The interactor is the address of an int taken as a GObject pointer; the tests only compare
    // it with getSource() and never use it as an object.
    GObject* source() { return reinterpret_cast<GObject*>(&sourceObject); }
    // Ids travel in event lines as quoted strings.
    static std::string quoted(const std::string& id) { return "\"" + id + "\""; }

    // link.sent() gives the lines the parser sent to the back end, so tests can check which events
    // send commands.
    LinkPipes link;
    GWindowData windowRecord;
    // Declared before timerHandle, so the record exists when the handle is built from it.
    GTimerData* timerRecord = new GTimerData;
    GTimer timerHandle{timerRecord};  // frees the record once it is unregistered
    int sourceObject = 0;
    std::string windowId;
    std::string timerId;
    std::string sourceId;
};

// Passes only when parseEvent throws an ErrorException with exactly this message; the event text
// is attached to each failure.
void expectRaises(const std::string& text, const std::string& message) {
    try {
        parseEvent(text);
        ADD_FAILURE() << "no error for " << text;
    } catch (const ErrorException& ex) {
        EXPECT_EQ(ex.getMessage(), message) << text;
    }
}

}  // namespace

TEST_F(EventParser, MouseEventsNameTheirWindow) {
    GMouseEvent event(parseEvent("mouseClicked(" + quoted(windowId) + ", 12.5, 16, 30, 40)"));
    EXPECT_TRUE(event.isValid());
    EXPECT_EQ(event.getEventType(), MOUSE_CLICKED);
    EXPECT_EQ(event.getEventTime(), 12.5);
    EXPECT_EQ(event.getModifiers(), 16);
    EXPECT_EQ(event.getX(), 30);
    EXPECT_EQ(event.getY(), 40);
    EXPECT_TRUE(event.getGWindow() == GWindow(&windowRecord));

    struct Case {
        const char* name;
        EventType type;
    };
    // The same five-number layout serves every mouse name, each giving its own type and all the
    // same event class; the unregistered id "0x1" does not stop parsing.
    const Case cases[] = {{"mousePressed", MOUSE_PRESSED},
                          {"mouseReleased", MOUSE_RELEASED},
                          {"mouseClicked", MOUSE_CLICKED},
                          {"mouseMoved", MOUSE_MOVED},
                          {"mouseDragged", MOUSE_DRAGGED}};
    for (const Case& c : cases) {
        GEvent parsed = parseEvent(std::string(c.name) + "(\"0x1\", 1, 2, 3, 4)");
        EXPECT_EQ(parsed.getEventType(), c.type) << c.name;
        EXPECT_EQ(parsed.getEventClass(), 0x100) << c.name;
    }
}

TEST_F(EventParser, NegativeNumbersJoinTheirMinusSign) {
    // The minus sign is a token of its own, joined to the number that follows even across a blank:
    // "- 4e2" reads as -400, and toString shows only x and y.
    GMouseEvent event(parseEvent("mouseMoved(" + quoted(windowId) + ", -1, -2, -3.5, - 4e2)"));
    EXPECT_EQ(event.getEventTime(), -1);
    EXPECT_EQ(event.getModifiers(), -2);
    EXPECT_EQ(event.getX(), -3.5);
    EXPECT_EQ(event.getY(), -400);
    EXPECT_EQ(event.toString(), "GMouseEvent:MOUSE_MOVED(-3.5, -400)");
}

TEST_F(EventParser, KeyEventsKeepTheCharacterAsASignedByte) {
    struct Case {
        const char* name;
        EventType type;
        int keyChar;
        int stored;
    };
    // The key character is cut to a signed byte: 200 becomes 200 - 256 = -56, 0x141 (321) keeps
    // its low byte 321 - 256 = 65, and 255 becomes -1.
    const Case cases[] = {{"keyPressed", KEY_PRESSED, 65, 65},
                          {"keyReleased", KEY_RELEASED, 127, 127},
                          {"keyTyped", KEY_TYPED, 200, -56},
                          {"keyTyped", KEY_TYPED, 0x141, 65},
                          {"keyTyped", KEY_TYPED, 255, -1}};
    for (const Case& c : cases) {
        GKeyEvent event(parseEvent(std::string(c.name) + "(" + quoted(windowId) + ", 3, 1, " +
                                   std::to_string(c.keyChar) + ", 99)"));
        EXPECT_TRUE(event.isValid());
        EXPECT_EQ(event.getEventType(), c.type);
        EXPECT_EQ(event.getEventTime(), 3);
        EXPECT_EQ(event.getModifiers(), 1);
        // Going through signed char makes the check the same whether char is signed or not.
        EXPECT_EQ(static_cast<int>(static_cast<signed char>(event.getKeyChar())), c.stored);
        EXPECT_EQ(event.getKeyCode(), 99);
        EXPECT_TRUE(event.getGWindow() == GWindow(&windowRecord));
    }
    // The negative character is printed as an octal escape of its sign-extended value.
    EXPECT_EQ(GEvent(parseEvent("keyTyped(\"0x1\", 0, 0, 200, 0)")).toString(),
              "GKeyEvent:KEY_TYPED('\\37777777710')");
}

TEST_F(EventParser, ActionTimerAndWindowEvents) {
    // Escaped quotes inside the command are unescaped, and the modifiers are 0 because an action
    // line carries none.
    GActionEvent action(parseEvent("actionPerformed(" + quoted(sourceId) + ", \"Say \\\"hi\\\"\", 7)"));
    EXPECT_TRUE(action.isValid());
    EXPECT_EQ(action.getSource(), source());
    EXPECT_EQ(action.getActionCommand(), "Say \"hi\"");
    EXPECT_EQ(action.getEventTime(), 7);
    EXPECT_EQ(action.getModifiers(), 0);

    GTimerEvent tick(parseEvent("timerTicked(" + quoted(timerId) + ", 1000)"));
    EXPECT_TRUE(tick.isValid());
    EXPECT_TRUE(tick.getGTimer() == GTimer(timerRecord));
    EXPECT_EQ(tick.getEventTime(), 1000);

    GWindowEvent resized(parseEvent("windowResized(" + quoted(windowId) + ", 5)"));
    EXPECT_TRUE(resized.isValid());
    EXPECT_EQ(resized.getEventType(), WINDOW_RESIZED);
    EXPECT_TRUE(resized.getGWindow() == GWindow(&windowRecord));
    // None of these events sends anything to the back end.
    EXPECT_EQ(link.sent(), Lines{});
}

// An id is only ever looked up: one that is not registered gives no
// object, even when it is the address of a live record.
TEST_F(EventParser, UnknownIdsGiveNullRecords) {
    GWindowData unregistered;
    GWindowEvent resized(parseEvent("windowResized(" + quoted(idText(&unregistered)) + ", 5)"));
    EXPECT_TRUE(resized.isValid());
    EXPECT_TRUE(resized.getGWindow() == GWindow(nullptr));
    // Zero, non-numeric and unregistered hexadecimal ids all give null, for each of the three
    // tables.
    EXPECT_TRUE(GMouseEvent(parseEvent("mouseMoved(\"0x0\", 1, 2, 3, 4)")).getGWindow() == GWindow(nullptr));
    EXPECT_EQ(GActionEvent(parseEvent("actionPerformed(\"junk\", \"x\", 1)")).getSource(), nullptr);
    EXPECT_TRUE(GTimerEvent(parseEvent("timerTicked(\"0xdead\", 1)")).getGTimer() == GTimer(nullptr));
    EXPECT_EQ(windowTable().get(idText(&unregistered)), nullptr);
}

TEST_F(EventParser, UnknownNamesGiveTheEmptyEventWithoutReadingOn) {
    // Covers an unknown name with or without well-formed arguments, empty text, and a known name
    // in other letter case.
    for (const char* text :
         {"mouseWheel(\"0x1\", 1)", "mouseWheel(((", "", "MOUSECLICKED(\"0x1\", 1, 2, 3, 4)"}) {
        GEvent event = parseEvent(text);
        EXPECT_FALSE(event.isValid()) << text;
        EXPECT_EQ(event.getEventClass(), 0) << text;
    }
}

TEST_F(EventParser, TextAfterTheClosingParenthesisIsIgnored) {
    // Parsing stops at the closing parenthesis, so the unbalanced "(" after it raises nothing.
    EXPECT_TRUE(parseEvent("windowResized(\"0x1\", 5) and more (").isValid());
}

TEST_F(EventParser, MalformedLinesRaiseTheScannerOrNumberError) {
    // Each line breaks the shape at a different place; the scanner reports the token it found,
    // quotes included, so the missing "(" shows the quoted id itself.
    expectRaises("timerTicked(\"0x1\" 5)", "TokenScanner: Found \"5\" when expecting \",\"");
    expectRaises("timerTicked \"0x1\", 5)", "TokenScanner: Found \"\"0x1\"\" when expecting \"(\"");
    // Running out of input is reported as an empty token.
    expectRaises("windowResized(\"0x1\", 5", "TokenScanner: Found \"\" when expecting \")\"");
    expectRaises("mouseMoved(\"0x1\", 1, 2, 3)", "TokenScanner: Found \")\" when expecting \",\"");
    // Numbers are converted from their token text, so a quoted number and a fractional value in an
    // integer field fail in the converters rather than the scanner.
    expectRaises("timerTicked(\"0x1\", \"5\")", "stringToReal: Illegal floating-point format (\"5\")");
    expectRaises("mouseMoved(\"0x1\", 1, 2.5, 3, 4)", "stringToInteger: Illegal integer format (2.5)");
    expectRaises("actionPerformed(\"0x1, 5)", "TokenScanner: found unterminated string");
}

TEST_F(EventParser, WindowClosedClosesTheWindowBeforeItIsQueued) {
    // Closing sends close then delete for the window and takes its id out of the table before the
    // event is returned, while the event still holds the record.
    GWindowEvent closed(parseEvent("windowClosed(" + quoted(windowId) + ", 9)"));
    EXPECT_TRUE(closed.isValid());
    EXPECT_EQ(closed.getEventType(), WINDOW_CLOSED);
    EXPECT_EQ(closed.getEventTime(), 9);
    EXPECT_TRUE(closed.getGWindow() == GWindow(&windowRecord));
    EXPECT_EQ(link.sent(),
              (Lines{"GWindow.close(" + quoted(windowId) + ")", "GWindow.delete(" + quoted(windowId) + ")"}));
    EXPECT_EQ(windowTable().get(windowId), nullptr);

    // The id is now unregistered, so the second close finds no record and its commands name the
    // null window as "0x0".
    GWindowEvent again(parseEvent("windowClosed(" + quoted(windowId) + ", 10)"));
    EXPECT_TRUE(again.getGWindow() == GWindow(nullptr));
    EXPECT_EQ(link.sent(), (Lines{"GWindow.close(\"0x0\")", "GWindow.delete(\"0x0\")"}));
}

TEST_F(EventParser, ConsoleClosedWithoutExitOnCloseIsAnEmptyEvent) {
    // With exit on close off, the console closing is dropped: an invalid event and nothing sent.
    setConsoleExitProgramOnClose(false);
    EXPECT_FALSE(parseEvent("consoleWindowClosed").isValid());
    EXPECT_EQ(link.sent(), Lines{});
}

TEST_F(EventParser, ConsoleClosedWithExitOnCloseEndsWithTheBanner) {
    // The death test runs in a child, which must exit with status 0 after writing the library's
    // banner to the error stream, matched line by line.
    EXPECT_EXIT(
        {
            setConsoleExitProgramOnClose(true);
            parseEvent("consoleWindowClosed");
        },
        ::testing::ExitedWithCode(0),
        "^\n\\*\\*\\*\n\\*\\*\\* CORVANTH C\\+\\+ LIBRARY \\(DREVANNE VERSION\\)\n"
        "\\*\\*\\* Prematurely exiting program because console window was closed\\.\n\\*\\*\\*\n\n$");
    // The command sent before exiting is still found on the link after the death test.
    EXPECT_EQ(link.sent(), Lines{"GWindow.exitGraphics()"});
}

TEST_F(EventParser, LastWindowClosedEndsAfterTheWaitingOutput) {
    ConsoleStreambuf buf;
    // Text written to the console buffer and not yet flushed is sent as a print command before the
    // program exits.
    EXPECT_EXIT(
        {
            cinout_buf = &buf;
            std::ostream out(&buf);
            out << "bye";
            parseEvent("lastWindowClosed");
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(link.sent(), Lines{"JBEConsole.print(\"bye\",false)"});
}

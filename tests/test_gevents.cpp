/*
 * Tests the GEvent family. A plain GEvent can carry the data of any subclass, prints as whichever
 * subclass its class value marks, and converts back only into the subclass of that class.
 * Converting into another subclass gives an invalid event that prints as "Name(?)", and the
 * getters of a default-constructed event raise ErrorException. toString output is checked exactly,
 * with non-printing key values as octal escapes. Timer events share the GTimerData reference count
 * with GTimer handles, so copies and assignments move the count, and a record kept in timerTable
 * survives its holders.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "error.h"
#include "gevents.h"
#include "gtimer.h"
#include "gwindow.h"
#include "private/commandline.h"
#include "private/idtables.h"

using namespace corvanth_detail;

namespace {

// An event of a class no subclass knows.
struct OddClassEvent : GEvent {
    // Gives a class value that none of the subclasses below use, so toString falls back to the
    // unknown-class text.
    OddClassEvent() { eventClass = 0x200; }
};

// Passes only when the call throws ErrorException with exactly this message; returning normally is
// reported as a failure.
void expectRaises(const std::function<void()>& call, const std::string& message) {
    try {
        call();
        ADD_FAILURE() << "no error, expected: " << message;
    } catch (const ErrorException& ex) {
        EXPECT_EQ(ex.getMessage(), message);
    }
}

// One window record shared by every test here; mouse events keep the GWindow, and it compares
// equal after a conversion.
GWindowData someWindow;
GWindow window(&someWindow);

}  // namespace

TEST(GEvents, EmptyEventIsNotValidAndBelongsToNoClass) {
    GEvent event;
    EXPECT_FALSE(event.isValid());
    EXPECT_EQ(event.getEventClass(), 0);
    EXPECT_EQ(event.getEventType(), 0);
    EXPECT_EQ(event.getEventTime(), 0);
    EXPECT_EQ(event.getModifiers(), 0);
    EXPECT_EQ(event.toString(), "GEvent(NULL)");
    // Copying into a plain GEvent keeps the odd class value, which toString does not recognise.
    EXPECT_EQ(GEvent(OddClassEvent()).toString(), "GEvent(unknown eventClass)");
}

TEST(GEvents, TypedEventsPrintTheirKind) {
    struct Case {
        GEvent event;
        const char* text;
    };
    double nan = std::numeric_limits<double>::quiet_NaN();
    // The type name is printed only when it belongs to the subclass, else it is left empty
    // (MOUSE_MOVED in a window event, KEY_TYPED in a mouse event); action and timer events print
    // their one type whatever they were given. Coordinates use six significant digits, so 1234567
    // prints as 1.23457e+06, and NaN and -0.0 print as nan and -0.
    const Case cases[] = {
        {GWindowEvent(WINDOW_CLOSED, window), "GWindowEvent:WINDOW_CLOSED()"},
        {GWindowEvent(WINDOW_RESIZED, window), "GWindowEvent:WINDOW_RESIZED()"},
        {GWindowEvent(MOUSE_MOVED, window), "GWindowEvent:()"},
        {GActionEvent(ACTION_PERFORMED, nullptr, "OK"), "GActionEvent:ACTION_PERFORMED(OK)"},
        {GActionEvent(KEY_TYPED, nullptr, "OK"), "GActionEvent:ACTION_PERFORMED(OK)"},
        {GActionEvent(ACTION_PERFORMED, nullptr, ""), "GActionEvent:ACTION_PERFORMED()"},
        {GMouseEvent(MOUSE_MOVED, window, 10, 20.5), "GMouseEvent:MOUSE_MOVED(10, 20.5)"},
        {GMouseEvent(MOUSE_CLICKED, window, -3.5, 1234567), "GMouseEvent:MOUSE_CLICKED(-3.5, 1.23457e+06)"},
        {GMouseEvent(MOUSE_PRESSED, window, 0.00001, 1.0 / 3), "GMouseEvent:MOUSE_PRESSED(1e-05, 0.333333)"},
        {GMouseEvent(MOUSE_RELEASED, window, nan, -0.0), "GMouseEvent:MOUSE_RELEASED(nan, -0)"},
        {GMouseEvent(MOUSE_DRAGGED, window, 1, 2), "GMouseEvent:MOUSE_DRAGGED(1, 2)"},
        {GMouseEvent(KEY_TYPED, window, 1, 2), "GMouseEvent:(1, 2)"},
        {GKeyEvent(KEY_TYPED, window, 'a', 0), "GKeyEvent:KEY_TYPED('a')"},
        {GKeyEvent(KEY_PRESSED, window, 'a', 10), "GKeyEvent:KEY_PRESSED('\\12')"},
        {GKeyEvent(KEY_RELEASED, window, 0, 'Q'), "GKeyEvent:KEY_RELEASED('Q')"},
        {GKeyEvent(KEY_TYPED, window, ' ', 0), "GKeyEvent:KEY_TYPED(' ')"},
        {GKeyEvent(KEY_TYPED, window, '~', 0), "GKeyEvent:KEY_TYPED('~')"},
        {GKeyEvent(KEY_TYPED, window, 127, 0), "GKeyEvent:KEY_TYPED('\\177')"},
        {GKeyEvent(MOUSE_MOVED, window, 'a', 'b'), "GKeyEvent:('\\0')"},
        {GTimerEvent(TIMER_TICKED, GTimer(nullptr)), "GTimerEvent:TIMER_TICKED()"},
        {GTimerEvent(WINDOW_CLOSED, GTimer(nullptr)), "GTimerEvent:TIMER_TICKED()"},
    };
    // A key event prints its key char for KEY_TYPED and its key code for KEY_PRESSED and
    // KEY_RELEASED; space and tilde print as themselves, 10 and 127 as the octal escapes \12 and
    // \177, and a type that is not a key type prints \0.
    for (const Case& c : cases) {
        EXPECT_EQ(c.event.toString(), c.text);
    }
}

// Key codes and signed key characters reach far outside the byte range;
// printing them must not go through a character-class function.
TEST(GEvents, KeyValuesOutsideTheByteRangePrintInOctal) {
    struct Case {
        EventType type;
        int keyChar;
        int keyCode;
        const char* text;
    };
    // Negative key chars print as their 32-bit unsigned value in octal: -56 is 4294967240, which
    // is 37777777710 in octal, and the minimum int is 2^31, 20000000000 in octal. Codes above 255
    // print the same way, 256 as \400, and 200 is octal too although it fits in a byte.
    const Case cases[] = {
        {KEY_TYPED, -56, 0, "GKeyEvent:KEY_TYPED('\\37777777710')"},
        {KEY_TYPED, -1, 0, "GKeyEvent:KEY_TYPED('\\37777777777')"},
        {KEY_PRESSED, 0, 256, "GKeyEvent:KEY_PRESSED('\\400')"},
        {KEY_PRESSED, 0, 65536, "GKeyEvent:KEY_PRESSED('\\200000')"},
        {KEY_RELEASED, 0, std::numeric_limits<int>::min(), "GKeyEvent:KEY_RELEASED('\\20000000000')"},
        {KEY_RELEASED, 0, 200, "GKeyEvent:KEY_RELEASED('\\310')"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GKeyEvent(c.type, window, c.keyChar, c.keyCode).toString(), c.text);
    }
}

TEST(GEvents, ConvertingKeepsAnEventOnlyInItsOwnClass) {
    GMouseEvent mouse(MOUSE_CLICKED, window, 30, 40);
    mouse.setEventTime(12.5);
    mouse.setModifiers(16);

    // Casting to GEvent and back into the same subclass keeps the class, type, time, modifiers,
    // coordinates and window.
    GMouseEvent back(static_cast<GEvent>(mouse));
    EXPECT_TRUE(back.isValid());
    EXPECT_EQ(back.getEventClass(), 0x100);
    EXPECT_EQ(back.getEventType(), MOUSE_CLICKED);
    EXPECT_EQ(back.getEventTime(), 12.5);
    EXPECT_EQ(back.getModifiers(), 16);
    EXPECT_EQ(back.getX(), 30);
    EXPECT_EQ(back.getY(), 40);
    EXPECT_TRUE(back.getGWindow() == window);

    // A window event built from a mouse event keeps nothing: class 0, time 0 and a null window.
    GWindowEvent asWindow(mouse);
    EXPECT_FALSE(asWindow.isValid());
    EXPECT_EQ(asWindow.getEventClass(), 0);
    EXPECT_EQ(asWindow.getEventTime(), 0);
    EXPECT_EQ(asWindow.toString(), "GWindowEvent(?)");
    EXPECT_TRUE(asWindow.getGWindow() == GWindow(nullptr));

    // A key event built from another class keeps class 0x20 yet stays invalid with no modifiers,
    // as does one built from an empty GEvent, unlike a mouse event from an empty GEvent, which has
    // class 0.
    GKeyEvent asKey(mouse);
    EXPECT_FALSE(asKey.isValid());
    EXPECT_EQ(asKey.getEventClass(), 0x20);
    EXPECT_EQ(asKey.getModifiers(), 0);
    EXPECT_EQ(asKey.toString(), "GKeyEvent(?)");
    EXPECT_EQ(GKeyEvent(GEvent()).getEventClass(), 0x20);

    EXPECT_EQ(GActionEvent(mouse).toString(), "GActionEvent(?)");
    EXPECT_EQ(GTimerEvent(mouse).toString(), "GTimerEvent(?)");
    EXPECT_EQ(GMouseEvent(GKeyEvent(KEY_TYPED, window, 'a', 0)).toString(), "GMouseEvent(?)");
    EXPECT_EQ(GMouseEvent(GEvent()).getEventClass(), 0);
}

TEST(GEvents, APlainCopyPrintsAsItsSubclass) {
    // Copying a subclass into a plain GEvent keeps its data: it prints as the subclass, and
    // converting back recovers the action command.
    GEvent copy = GTimerEvent(TIMER_TICKED, GTimer(nullptr));
    EXPECT_EQ(copy.toString(), "GTimerEvent:TIMER_TICKED()");
    GEvent action = GActionEvent(ACTION_PERFORMED, nullptr, "Go");
    EXPECT_EQ(action.toString(), "GActionEvent:ACTION_PERFORMED(Go)");
    EXPECT_EQ(GActionEvent(action).getActionCommand(), "Go");
    GEvent key = GKeyEvent(KEY_TYPED, window, 'z', 0);
    EXPECT_EQ(key.toString(), "GKeyEvent:KEY_TYPED('z')");
}

TEST(GEvents, GettersOfAnInvalidEventRaise) {
    // Default-constructed events are invalid; each getter of action, mouse or key data raises with
    // the method name in the message, both key getters naming getKey, while getSource and
    // getGTimer give null without raising.
    expectRaises([] { GActionEvent().getActionCommand(); },
                 "GActionEvent::getActionCommand: Event is not valid");
    expectRaises([] { GMouseEvent().getX(); }, "GMouseEvent::getX: Event is not valid");
    expectRaises([] { GMouseEvent().getY(); }, "GMouseEvent::getY: Event is not valid");
    expectRaises([] { GKeyEvent().getKeyChar(); }, "GKeyEvent::getKey: Event is not valid");
    expectRaises([] { GKeyEvent().getKeyCode(); }, "GKeyEvent::getKey: Event is not valid");
    EXPECT_EQ(GActionEvent().getSource(), nullptr);
    EXPECT_TRUE(GTimerEvent().getGTimer() == GTimer(nullptr));
}

TEST(GEvents, KeyCharacterIsItsLowByte) {
    // The key char is the low byte of the stored int: 0x141 keeps 0x41, which is 'A', and -56
    // keeps the byte 200; the key code comes back whole.
    EXPECT_EQ(GKeyEvent(KEY_TYPED, window, 65, 0).getKeyChar(), 'A');
    EXPECT_EQ(GKeyEvent(KEY_TYPED, window, 0x141, 0).getKeyChar(), 'A');
    EXPECT_EQ(static_cast<unsigned char>(GKeyEvent(KEY_TYPED, window, -56, 0).getKeyChar()), 200);
    EXPECT_EQ(GKeyEvent(KEY_PRESSED, window, 0, 1000).getKeyCode(), 1000);
}

TEST(GEvents, ActionEventKeepsItsSource) {
    int object = 0;
    // The test only compares this pointer with what getSource returns; the object behind it is an
    // int.
    GObject* source = reinterpret_cast<GObject*>(&object);
    GActionEvent event(ACTION_PERFORMED, source, "Click");
    EXPECT_EQ(GActionEvent(static_cast<GEvent>(event)).getSource(), source);
    EXPECT_EQ(event.getEventClass(), 0x10);
}

// A timer event holds the timer's record like a handle does, so a tick that
// waits in the queue never points to a freed record.
TEST(GEvents, TimerEventsHoldTheirRecord) {
    GTimerData* record = new GTimerData;
    {
        GTimer timer(record);
        EXPECT_EQ(record->refCount, 1);
        // The handle took the first reference and the event takes a second; the plain GEvent copy
        // below takes a third.
        GTimerEvent event(TIMER_TICKED, timer);
        EXPECT_EQ(record->refCount, 2);
        GEvent copy = event;
        EXPECT_EQ(record->refCount, 3);
        GEvent other;
        other = copy;
        // Assigning copy to other took a fourth reference; the self-assignment through a reference
        // must leave the count at 4, neither dropping nor adding one.
        GEvent& sameEvent = other;
        other = sameEvent;
        EXPECT_EQ(record->refCount, 4);
        // Replacing other with an empty event gives its reference back.
        other = GEvent();
        EXPECT_EQ(record->refCount, 3);
        // The temporary GTimerEvent and the timer it returns give back what they take, so the
        // count is 3 again afterwards.
        EXPECT_TRUE(GTimerEvent(copy).getGTimer() == timer);
        EXPECT_EQ(record->refCount, 3);
    }
    // The last holder freed the unregistered record; the sanitizer build
    // reports a leak or a double free here.
}

TEST(GEvents, ARegisteredTimerRecordOutlivesItsHolders) {
    GTimerData* record = new GTimerData;
    std::string id = idText(record);
    timerTable().put(id, record);
    { GTimerEvent event(TIMER_TICKED, GTimer(record)); }
    // A record put in timerTable is not freed when its count falls to 0: the table still hands it
    // out and a new handle counts from 1.
    EXPECT_EQ(record->refCount, 0);
    {
        GTimer again(timerTable().get(id));
        EXPECT_EQ(record->refCount, 1);
        // With the id removed, the handle is the last holder of an unregistered record when it
        // goes at the closing brace.
        timerTable().remove(id);
    }
}

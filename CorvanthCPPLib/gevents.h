// Events that the back end reports: mouse actions, keys, interactor actions,
// timer ticks and window changes. A GEvent is one flat value that holds the
// fields of every kind; the subclasses add only typed constructors, getters
// and toString. Convert a GEvent to the subclass you expect with that
// subclass's converting constructor: the result is valid only when the kinds
// match. Events reach the program through getNextEvent and waitForEvent.
#ifndef CORVANTH_GEVENTS_H
#define CORVANTH_GEVENTS_H

#include <string>

#include "gtimer.h"
#include "gwindow.h"

class GObject;

// The event class bit plus a small ordinal.
enum EventType {
    ACTION_PERFORMED = 0x11,
    KEY_PRESSED = 0x21,
    KEY_RELEASED = 0x22,
    KEY_TYPED = 0x23,
    TIMER_TICKED = 0x41,
    WINDOW_CLOSED = 0x81,
    WINDOW_RESIZED = 0x82,
    MOUSE_CLICKED = 0x101,
    MOUSE_PRESSED = 0x102,
    MOUSE_RELEASED = 0x103,
    MOUSE_MOVED = 0x104,
    MOUSE_DRAGGED = 0x105
};

// Event classes: the type with its lowest four bits cleared.
const int ACTION_EVENT = 0x10;
const int KEY_EVENT = 0x20;
const int TIMER_EVENT = 0x40;
const int WINDOW_EVENT = 0x80;
const int MOUSE_EVENT = 0x100;

class GEvent {
public:
    // The empty event: class 0, not valid.
    GEvent();

    // Copies every field. An event that names a timer holds its record, so
    // the record outlives every event queued for it.
    GEvent(const GEvent& other);
    GEvent& operator=(const GEvent& other);
    ~GEvent();

    friend class GWindowEvent;
    friend class GActionEvent;
    friend class GMouseEvent;
    friend class GKeyEvent;
    friend class GTimerEvent;

    int getEventClass() const;
    EventType getEventType() const;
    double getEventTime() const;
    int getModifiers() const;
    bool isValid() const;
    void setEventTime(double time);
    void setModifiers(int modifiers);

    // "GEvent(NULL)" for the empty event, "GEvent(unknown eventClass)" for
    // a class no subclass knows, otherwise the subclass's text.
    virtual std::string toString() const;

protected:
    int eventClass;
    EventType eventType;
    int modifiers;
    double eventTime;
    bool valid;
    GWindowData* windowData;
    GObject* source;
    std::string actionCommand;
    double x;
    double y;
    int keyChar;
    int keyCode;
    GTimerData* timerData;

    // The empty event with its class set, for the typed constructors.
    GEvent(int eventClass, EventType type);
    // Starts from the empty event and tells whether e converts to the class.
    bool convertible(const GEvent& e, int eventClass);
    void copyHeader(const GEvent& e);
    void setTimerData(GTimerData* data);
};

class GWindowEvent : public GEvent {
public:
    GWindowEvent();
    // Valid only when e is a valid window event.
    GWindowEvent(GEvent e);
    GWindowEvent(EventType type, const GWindow& gw);

    // A handle on the event's window record, whatever the validity.
    GWindow getGWindow() const;

    // "GWindowEvent:WINDOW_CLOSED()" and the like; "GWindowEvent(?)" when
    // not valid.
    std::string toString() const override;
};

class GActionEvent : public GEvent {
public:
    GActionEvent();
    // Valid only when e is a valid action event.
    GActionEvent(GEvent e);
    GActionEvent(EventType type, GObject* source, std::string actionCommand);

    // The object that sent the action, whatever the validity.
    GObject* getSource() const;

    // Raises "GActionEvent::getActionCommand: Event is not valid" when the
    // event is not valid.
    std::string getActionCommand() const;

    // "GActionEvent:ACTION_PERFORMED(" + command + ")"; "GActionEvent(?)"
    // when not valid.
    std::string toString() const override;
};

class GMouseEvent : public GEvent {
public:
    GMouseEvent();
    // Valid only when e is a valid mouse event.
    GMouseEvent(GEvent e);
    GMouseEvent(EventType type, const GWindow& gw, double x, double y);

    GWindow getGWindow() const;

    // Raise "GMouseEvent::getX: Event is not valid" (getY likewise) when the
    // event is not valid.
    double getX() const;
    double getY() const;

    // "GMouseEvent:MOUSE_MOVED(10, 20.5)" and the like; "GMouseEvent(?)"
    // when not valid.
    std::string toString() const override;
};

class GKeyEvent : public GEvent {
public:
    GKeyEvent();
    // Valid only when e is a valid key event; reports the key class even
    // when it is not.
    GKeyEvent(GEvent e);
    GKeyEvent(EventType type, const GWindow& gw, int keyChar, int keyCode);

    GWindow getGWindow() const;

    // The low 8 bits of the key character, and the key code. Both raise
    // "GKeyEvent::getKey: Event is not valid" when the event is not valid.
    char getKeyChar() const;
    int getKeyCode() const;

    // "GKeyEvent:KEY_TYPED('a')", with a backslash and the value in octal
    // for a key that is not a printable character; "GKeyEvent(?)" when not
    // valid.
    std::string toString() const override;
};

class GTimerEvent : public GEvent {
public:
    GTimerEvent();
    // Valid only when e is a valid timer event.
    GTimerEvent(GEvent e);
    GTimerEvent(EventType type, const GTimer& timer);

    // A new handle on the event's timer record, whatever the validity.
    GTimer getGTimer() const;

    // "GTimerEvent:TIMER_TICKED()"; "GTimerEvent(?)" when not valid.
    std::string toString() const override;
};

// The oldest queued event, after asking the back end once when none is
// queued; an event that is not valid when none came. Flushes the standard
// output first. The mask only tells the back end what to send.
GEvent getNextEvent(int mask);

// The oldest queued event, asking the back end as long as none is queued.
// Flushes the standard output first.
GEvent waitForEvent(int mask);

// Waits for a mouse click and drops the event.
void waitForClick();

#endif

/*
 * Implements the event values declared in gevents.h. A GEvent is a flat value that carries the
 * fields of every kind. Each typed subclass copies only its own kind's fields out of a GEvent, and
 * only when that event is valid and of the matching class. Copying, assigning and destroying an
 * event keep its hold on a timer record paired, through retainTimerData and releaseTimerData.
 * GEvent::toString picks the right text by building the matching subclass from itself. The queue
 * functions at the end pass straight through to the platform handle pp.
 */
#include "gevents.h"

#include <locale>
#include <sstream>
#include <utility>

#include "error.h"
#include "platform.h"
#include "private/charclass.h"
#include "private/commandline.h"
#include "private/timerrecord.h"

using namespace corvanth_detail;

// The handle through which every back-end call in this file is made, by way of its operator->.
static constexpr PlatformHandle pp{};

namespace {

// The mask that asks the back end for a mouse click.
const int CLICK_MASK = 0x200;

// Gives an empty string for any type that is not a window type, so toString then prints only the
// prefix and an empty pair of parentheses.
const char* windowTypeName(EventType type) {
    switch (type) {
    case WINDOW_CLOSED: return "WINDOW_CLOSED";
    case WINDOW_RESIZED: return "WINDOW_RESIZED";
    default: return "";
    }
}

// Gives an empty string for any non-mouse type, as windowTypeName does.
const char* mouseTypeName(EventType type) {
    switch (type) {
    case MOUSE_CLICKED: return "MOUSE_CLICKED";
    case MOUSE_PRESSED: return "MOUSE_PRESSED";
    case MOUSE_RELEASED: return "MOUSE_RELEASED";
    case MOUSE_MOVED: return "MOUSE_MOVED";
    case MOUSE_DRAGGED: return "MOUSE_DRAGGED";
    default: return "";
    }
}

// Gives an empty string for any non-key type, as windowTypeName does.
const char* keyTypeName(EventType type) {
    switch (type) {
    case KEY_PRESSED: return "KEY_PRESSED";
    case KEY_RELEASED: return "KEY_RELEASED";
    case KEY_TYPED: return "KEY_TYPED";
    default: return "";
    }
}

// A key shown as itself when it is a printable character of the "C" locale,
// else as a backslash and its octal value. The range is tested directly: the
// value may be any int, which no character-class function accepts.
std::string keyText(int value) {
    std::ostringstream out;
    // Uses the classic locale so that the octal digits come out the same under any global locale.
    out.imbue(std::locale::classic());
    out << "('";
    if (isPrintableByte(value)) {
        out << static_cast<char>(value);
    } else {
        // For example, a value of 10 is not printable and comes out as ('\12').
        out << '\\' << std::oct << value;
    }
    out << "')";
    return out.str();
}

}  // namespace

// Every pointer is null and the type is 0, which is not one of the named types. The defaulted
// subclass constructors start from this state, so a failed conversion is invalid with class 0.
GEvent::GEvent()
    : eventClass(0),
      eventType(static_cast<EventType>(0)),
      modifiers(0),
      eventTime(0),
      valid(false),
      windowData(nullptr),
      source(nullptr),
      x(0),
      y(0),
      keyChar(0),
      keyCode(0),
      timerData(nullptr) {}

// Delegates to the empty event, so every field other than the class and the type stays at its
// empty value.
GEvent::GEvent(int classBit, EventType type) : GEvent() {
    eventClass = classBit;
    eventType = type;
    valid = true;
}

GEvent::GEvent(const GEvent& other)
    : eventClass(other.eventClass),
      eventType(other.eventType),
      modifiers(other.modifiers),
      eventTime(other.eventTime),
      valid(other.valid),
      windowData(other.windowData),
      source(other.source),
      actionCommand(other.actionCommand),
      x(other.x),
      y(other.y),
      keyChar(other.keyChar),
      keyCode(other.keyCode),
      timerData(other.timerData) {
    // The pointer has just been copied, so this copy takes its own hold on the record. Both the
    // copy and the original then release it once, in their destructors.
    retainTimerData(timerData);
}

GEvent& GEvent::operator=(const GEvent& other) {
    if (this != &other) {
        eventClass = other.eventClass;
        eventType = other.eventType;
        modifiers = other.modifiers;
        eventTime = other.eventTime;
        valid = other.valid;
        windowData = other.windowData;
        source = other.source;
        actionCommand = other.actionCommand;
        x = other.x;
        y = other.y;
        keyChar = other.keyChar;
        keyCode = other.keyCode;
        // setTimerData retains the new record before it releases the old one. Assigning from an
        // event that names the same record therefore never lets go of it in between.
        setTimerData(other.timerData);
    }
    return *this;
}

GEvent::~GEvent() {
    // Balances the hold taken when this event got its timer record, whether through copying,
    // assignment or setTimerData.
    releaseTimerData(timerData);
}

void GEvent::setTimerData(GTimerData* data) {
    // Retaining first matters when data is the record already held: releasing first could give up
    // the last hold before it is taken again.
    retainTimerData(data);
    releaseTimerData(timerData);
    timerData = data;
}

bool GEvent::convertible(const GEvent& e, int classBit) {
    // Both tests must pass. An invalid event whose class happens to match still converts to
    // nothing.
    return e.valid && e.eventClass == classBit;
}

void GEvent::copyHeader(const GEvent& e) {
    eventClass = e.eventClass;
    eventType = e.eventType;
    modifiers = e.modifiers;
    eventTime = e.eventTime;
    // Marks the event valid because it is only called after convertible has passed. The fields of
    // each kind are copied separately by each subclass.
    valid = true;
}

int GEvent::getEventClass() const {
    return eventClass;
}

EventType GEvent::getEventType() const {
    return eventType;
}

double GEvent::getEventTime() const {
    return eventTime;
}

int GEvent::getModifiers() const {
    return modifiers;
}

bool GEvent::isValid() const {
    return valid;
}

void GEvent::setEventTime(double time) {
    eventTime = time;
}

void GEvent::setModifiers(int newModifiers) {
    modifiers = newModifiers;
}

// Each case builds a temporary subclass from this event through its converting constructor. A
// class-matching event that is not valid therefore prints the subclass's "(?)" form, such as
// "GMouseEvent(?)".
std::string GEvent::toString() const {
    switch (eventClass) {
    case 0: return "GEvent(NULL)";
    case WINDOW_EVENT: return GWindowEvent(*this).toString();
    case ACTION_EVENT: return GActionEvent(*this).toString();
    case MOUSE_EVENT: return GMouseEvent(*this).toString();
    case KEY_EVENT: return GKeyEvent(*this).toString();
    case TIMER_EVENT: return GTimerEvent(*this).toString();
    default: return "GEvent(unknown eventClass)";
    }
}

GWindowEvent::GWindowEvent() = default;

// Takes e by value. When the conversion fails, the object stays the empty event: invalid, class 0,
// null window.
GWindowEvent::GWindowEvent(GEvent e) {
    if (!convertible(e, WINDOW_EVENT)) return;
    copyHeader(e);
    windowData = e.windowData;
}

// The type is stored without any check that it belongs to the window class.
GWindowEvent::GWindowEvent(EventType type, const GWindow& gw) : GEvent(WINDOW_EVENT, type) {
    windowData = gw.windowData;
}

GWindow GWindowEvent::getGWindow() const {
    // Wraps the stored pointer as it is. After a failed conversion the pointer is null.
    return GWindow(windowData);
}

std::string GWindowEvent::toString() const {
    if (!valid) return "GWindowEvent(?)";
    // For example, a valid resize gives "GWindowEvent:WINDOW_RESIZED()".
    return std::string("GWindowEvent:") + windowTypeName(eventType) + "()";
}

GActionEvent::GActionEvent() = default;

GActionEvent::GActionEvent(GEvent e) {
    if (!convertible(e, ACTION_EVENT)) return;
    copyHeader(e);
    source = e.source;
    actionCommand = e.actionCommand;
}

GActionEvent::GActionEvent(EventType type, GObject* eventSource, std::string command)
    : GEvent(ACTION_EVENT, type) {
    source = eventSource;
    // The command is taken by value and moved in, so the caller's string is copied at most once.
    actionCommand = std::move(command);
}

GObject* GActionEvent::getSource() const {
    return source;
}

std::string GActionEvent::getActionCommand() const {
    if (!valid) error("GActionEvent::getActionCommand: Event is not valid");
    return actionCommand;
}

std::string GActionEvent::toString() const {
    if (!valid) return "GActionEvent(?)";
    return "GActionEvent:ACTION_PERFORMED(" + actionCommand + ")";
}

GMouseEvent::GMouseEvent() = default;

GMouseEvent::GMouseEvent(GEvent e) {
    if (!convertible(e, MOUSE_EVENT)) return;
    copyHeader(e);
    windowData = e.windowData;
    x = e.x;
    y = e.y;
}

GMouseEvent::GMouseEvent(EventType type, const GWindow& gw, double mouseX, double mouseY)
    : GEvent(MOUSE_EVENT, type) {
    windowData = gw.windowData;
    x = mouseX;
    y = mouseY;
}

GWindow GMouseEvent::getGWindow() const {
    return GWindow(windowData);
}

double GMouseEvent::getX() const {
    // Calls error rather than returning the default 0 when the event is not valid.
    if (!valid) error("GMouseEvent::getX: Event is not valid");
    return x;
}

double GMouseEvent::getY() const {
    if (!valid) error("GMouseEvent::getY: Event is not valid");
    return y;
}

std::string GMouseEvent::toString() const {
    if (!valid) return "GMouseEvent(?)";
    // Both coordinates are formatted by realText.
    return std::string("GMouseEvent:") + mouseTypeName(eventType) + "(" + realText(x) + ", " + realText(y) +
           ")";
}

// The key class is reported even when the conversion fails, so a program
// can see that it asked for a key event.
GKeyEvent::GKeyEvent(GEvent e) {
    // Set before the check, and never reset when the check fails. valid stays false, so the
    // getters still raise.
    eventClass = KEY_EVENT;
    if (!convertible(e, KEY_EVENT)) return;
    copyHeader(e);
    windowData = e.windowData;
    keyChar = e.keyChar;
    keyCode = e.keyCode;
}

GKeyEvent::GKeyEvent() = default;

GKeyEvent::GKeyEvent(EventType type, const GWindow& gw, int typedChar, int code) : GEvent(KEY_EVENT, type) {
    windowData = gw.windowData;
    keyChar = typedChar;
    keyCode = code;
}

GWindow GKeyEvent::getGWindow() const {
    return GWindow(windowData);
}

char GKeyEvent::getKeyChar() const {
    if (!valid) error("GKeyEvent::getKey: Event is not valid");
    // Keeps only the low 8 bits; for example, a keyChar of 0x141 gives the char 0x41.
    return static_cast<char>(keyChar & 0xFF);
}

int GKeyEvent::getKeyCode() const {
    if (!valid) error("GKeyEvent::getKey: Event is not valid");
    return keyCode;
}

std::string GKeyEvent::toString() const {
    if (!valid) return "GKeyEvent(?)";
    // Types other than the three key types show the value 0.
    int shown = 0;
    if (eventType == KEY_PRESSED || eventType == KEY_RELEASED) {
        shown = keyCode;
    } else if (eventType == KEY_TYPED) {
        shown = keyChar;
    }
    // A pressed key with code 10 gives "GKeyEvent:KEY_PRESSED('\12')".
    return std::string("GKeyEvent:") + keyTypeName(eventType) + keyText(shown);
}

GTimerEvent::GTimerEvent() = default;

GTimerEvent::GTimerEvent(GEvent e) {
    if (!convertible(e, TIMER_EVENT)) return;
    copyHeader(e);
    // The pointer starts null, so this takes a fresh hold on e's record.
    setTimerData(e.timerData);
}

GTimerEvent::GTimerEvent(EventType type, const GTimer& timer) : GEvent(TIMER_EVENT, type) {
    setTimerData(timer.timerData);
}

GTimer GTimerEvent::getGTimer() const {
    // Builds the handle from the raw record pointer, which is null after a failed conversion.
    return GTimer(timerData);
}

std::string GTimerEvent::toString() const {
    if (!valid) return "GTimerEvent(?)";
    return "GTimerEvent:TIMER_TICKED()";
}

GEvent getNextEvent(int mask) {
    // The queueing and the flushing of standard output described in the header happen behind pp.
    return pp->getNextEvent(mask);
}

GEvent waitForEvent(int mask) {
    return pp->waitForEvent(mask);
}

void waitForClick() {
    // The event that arrives is discarded; only the wait matters.
    waitForEvent(CLICK_MASK);
}

/*
 * Turns one event line into a GEvent, using a TokenScanner set to skip blanks and to read numbers
 * and quoted strings as whole tokens. parseEvent reads the event name and looks it up in
 * EVENT_KINDS. The matching parser reads the quoted id, the comma-led arguments and the closing
 * parenthesis, then resolves the id through the window, timer or source table. The three close
 * notices are checked after that table because they act as well as parse. The two hooks are
 * file-level state that the console sets and that parseEvent reads on each notice.
 */
#include "private/eventparser.h"

#include <cstdlib>

#include "private/idtables.h"
#include "strlib.h"

namespace corvanth_detail {

namespace {

// Both stay null until the console registers them, and parseEvent calls each one only when it is
// set.
void (*lastWindowClosedHook)() noexcept = nullptr;
void (*consoleWindowClosedHook)() = nullptr;

// The scanner returns a minus sign as a token of its own, so "-3.5" arrives as "-" then "3.5" and
// is joined back into one text for the conversion; only one leading minus is joined.
std::string scanNumberText(TokenScanner& scanner) {
    std::string token = scanner.nextToken();
    if (token == "-") token += scanner.nextToken();
    return token;
}

int scanInt(TokenScanner& scanner) {
    return stringToInteger(scanNumberText(scanner));
}

// The quoted argument: the next token with its quotes and escapes removed.
std::string scanQuoted(TokenScanner& scanner) {
    return scanner.getStringValue(scanner.nextToken());
}

GWindow windowNamed(const std::string& id) {
    return GWindow(windowTable().get(id));
}

// The opening of every event's arguments: "(" and the first argument, the
// quoted id of the window, timer or interactor that the event names.
std::string scanOpening(TokenScanner& scanner) {
    scanner.verifyToken("(");
    return scanQuoted(scanner);
}

// Each further argument follows a comma.
int nextInt(TokenScanner& scanner) {
    scanner.verifyToken(",");
    return scanInt(scanner);
}

std::string nextQuoted(TokenScanner& scanner) {
    scanner.verifyToken(",");
    return scanQuoted(scanner);
}

// mouseXxx("window", time, modifiers, x, y)
GEvent parseMouseEvent(TokenScanner& scanner, EventType type) {
    // Arguments are read in the order the back end writes them, and each verifyToken raises on a
    // missing comma or parenthesis, so a line with too few or too many arguments raises instead of
    // giving an event.
    std::string id = scanOpening(scanner);
    double time = nextDouble(scanner);
    int modifiers = nextInt(scanner);
    double x = nextDouble(scanner);
    double y = nextDouble(scanner);
    scanner.verifyToken(")");
    GMouseEvent event(type, windowNamed(id), x, y);
    event.setEventTime(time);
    event.setModifiers(modifiers);
    return event;
}

// keyXxx("window", time, modifiers, keyChar, keyCode)
GEvent parseKeyEvent(TokenScanner& scanner, EventType type) {
    std::string id = scanOpening(scanner);
    double time = nextDouble(scanner);
    int modifiers = nextInt(scanner);
    int keyChar = nextInt(scanner);
    int keyCode = nextInt(scanner);
    scanner.verifyToken(")");
    // The back end sends the character as an unsigned value; the event keeps
    // its low 8 bits as a signed byte.
    int signedChar = static_cast<signed char>(static_cast<unsigned char>(keyChar & 0xFF));
    // For example, keyChar 233 keeps 0xE9 and becomes -23, while 65 stays 65.
    GKeyEvent event(type, windowNamed(id), signedChar, keyCode);
    event.setEventTime(time);
    event.setModifiers(modifiers);
    return event;
}

// actionPerformed("source", "command", time)
GEvent parseActionEvent(TokenScanner& scanner, EventType type) {
    std::string id = scanOpening(scanner);
    std::string command = nextQuoted(scanner);
    double time = nextDouble(scanner);
    scanner.verifyToken(")");
    // The source is resolved through sourceTable, where newSourceId entered it when the object was
    // created.
    GActionEvent event(type, sourceTable().get(id), command);
    event.setEventTime(time);
    return event;
}

// timerTicked("timer", time)
GEvent parseTimerEvent(TokenScanner& scanner, EventType type) {
    std::string id = scanOpening(scanner);
    double time = nextDouble(scanner);
    scanner.verifyToken(")");
    // The timer is resolved through timerTable, where newId entered it before its creating line
    // went out.
    GTimerEvent event(type, GTimer(timerTable().get(id)));
    event.setEventTime(time);
    return event;
}

// windowXxx("window", time)
GEvent parseWindowEvent(TokenScanner& scanner, EventType type) {
    std::string id = scanOpening(scanner);
    double time = nextDouble(scanner);
    scanner.verifyToken(")");
    GWindowEvent event(type, windowNamed(id));
    event.setEventTime(time);
    return event;
}

// One row per event name that parses into an ordinary event: the name to match, its argument
// parser and the type that parser gives the event.
struct EventKind {
    const char* name;
    GEvent (*parse)(TokenScanner&, EventType);
    EventType type;
};

const EventKind EVENT_KINDS[] = {
    {"mousePressed", parseMouseEvent, MOUSE_PRESSED},
    {"mouseReleased", parseMouseEvent, MOUSE_RELEASED},
    {"mouseClicked", parseMouseEvent, MOUSE_CLICKED},
    {"mouseMoved", parseMouseEvent, MOUSE_MOVED},
    {"mouseDragged", parseMouseEvent, MOUSE_DRAGGED},
    {"keyPressed", parseKeyEvent, KEY_PRESSED},
    {"keyReleased", parseKeyEvent, KEY_RELEASED},
    {"keyTyped", parseKeyEvent, KEY_TYPED},
    {"actionPerformed", parseActionEvent, ACTION_PERFORMED},
    {"timerTicked", parseTimerEvent, TIMER_TICKED},
    {"windowResized", parseWindowEvent, WINDOW_RESIZED},
};

// Parses first, so the window is found through its id, then closes that window; the event is still
// returned for the program to see.
GEvent windowClosed(TokenScanner& scanner) {
    GEvent event = parseWindowEvent(scanner, WINDOW_CLOSED);
    GWindowEvent(event).getGWindow().close();
    return event;
}

}  // namespace

double scanDouble(TokenScanner& scanner) {
    return stringToReal(scanNumberText(scanner));
}

double nextDouble(TokenScanner& scanner) {
    scanner.verifyToken(",");
    return scanDouble(scanner);
}

// These scanner settings are needed: scanNumberText expects whole numbers as tokens, and
// getStringValue expects each quoted id as one string token.
GEvent parseEvent(std::string text) {
    TokenScanner scanner(text);
    scanner.ignoreWhitespace();
    scanner.scanNumbers();
    scanner.scanStrings();
    std::string name = scanner.nextToken();
    // Names are compared whole, and the first matching row wins.
    for (const EventKind& kind : EVENT_KINDS) {
        if (name == kind.name) return kind.parse(scanner, kind.type);
    }
    if (name == "windowClosed") return windowClosed(scanner);
    // The hook runs before the exit so that the console's waiting text goes out first.
    if (name == "lastWindowClosed") {
        if (lastWindowClosedHook != nullptr) lastWindowClosedHook();
        std::exit(0);
    }
    // An unknown name, and a console close whose hook returns, both fall through to the empty
    // event.
    if (name == "consoleWindowClosed" && consoleWindowClosedHook != nullptr) consoleWindowClosedHook();
    return GEvent();
}

// A later call replaces the earlier hook, and null switches it off.
void setLastWindowClosedHook(void (*hook)() noexcept) {
    lastWindowClosedHook = hook;
}

void setConsoleWindowClosedHook(void (*hook)()) {
    consoleWindowClosedHook = hook;
}

}  // namespace corvanth_detail

// The reply reader and the event-line parser on any sequence of back-end
// lines. Each line either ends a read with its result, ends it with an
// ErrorException, or is passed over; every event line passed over leaves
// exactly one event in the queue, in order, of the kind its name gives.
// A closed window sends its two commands, and no timer hold is lost.
//
// The input's first byte picks the reader: bit 0 skips acknowledgements,
// bit 1 reads with getStatus instead of getResult. The rest is split at
// "\n" into lines, and a last "result:ok" line ends the final read. "@W",
// "@T" and "@S" stand for the ids of a registered window, timer and
// interactor: those ids are addresses, which a saved input cannot know.
// Lines that mention lastWindowClosed are left out, since that notice ends
// the process; exit-on-close is off, so consoleWindowClosed is an empty
// event.
//
// The link reads the lines from one scratch file and writes its commands to
// another: a file never fills up as a pipe would, and the reply file's
// offset shows exactly where each read stopped.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "console.h"
#include "error.h"
#include "gevents.h"
#include "oracle.h"
#include "private/commandline.h"
#include "private/eventqueue.h"
#include "private/idtables.h"
#include "private/link.h"
#include "private/replies.h"
#include "support/text_lines.h"
#include "tokenscanner.h"

using namespace corvanth_detail;

namespace {

int scratchFile() {
    char name[] = "/tmp/fuzz-replies-XXXXXX";
    int fd = mkstemp(name);
    require(fd >= 0, "the harness makes a scratch file", name);
    unlink(name);
    return fd;
}

std::string quoted(const std::string& id) {
    return "\"" + id + "\"";
}

// The link's two files and the records that event lines may name.
struct Fixture {
    int replies = scratchFile();
    int commands = scratchFile();
    GWindowData window;
    GTimerData* timer = new GTimerData;
    GTimer timerHold{timer};
    int sourceObject = 0;
    std::string windowId = idText(&window);
    std::string timerId = idText(timer);
    std::string sourceId = idText(source());

    Fixture() {
        timerTable().put(timerId, timer);
        sourceTable().put(sourceId, source());
        setConsoleExitProgramOnClose(false);
        connectLink(replies, commands);
    }
    // Unregistered, the timer record goes with the last hold on it.
    ~Fixture() {
        disconnectLink();
        windowTable().remove(windowId);
        timerTable().remove(timerId);
        sourceTable().remove(sourceId);
        close(replies);
        close(commands);
    }
    GObject* source() { return reinterpret_cast<GObject*>(&sourceObject); }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
        text.replace(at, from.size(), to);
    }
}

std::vector<std::string> repliesOf(std::string body) {
    Fixture& f = fixture();
    replaceAll(body, "@W", f.windowId);
    replaceAll(body, "@T", f.timerId);
    replaceAll(body, "@S", f.sourceId);
    std::vector<std::string> lines;
    for (const std::string& line : linesOf(body)) {
        if (line.find("lastWindowClosed") == std::string::npos) lines.push_back(line);
    }
    lines.push_back("result:ok");
    return lines;
}

enum class Kind { RESULT, ACK, EVENT, ERROR, OTHER };

Kind kindOf(const std::string& line) {
    if (line == "result:" + std::string(ACK_TEXT)) return Kind::ACK;
    if (line.compare(0, 7, "result:") == 0) return Kind::RESULT;
    if (line.compare(0, 6, "event:") == 0) return Kind::EVENT;
    if (line.compare(0, 6, "error:") == 0 || line.compare(0, 5, "Error") == 0) return Kind::ERROR;
    return Kind::OTHER;
}

bool startsWithAny(const std::string& text, std::initializer_list<const char*> prefixes) {
    for (const char* prefix : prefixes) {
        if (text.compare(0, std::string(prefix).size(), prefix) == 0) return true;
    }
    return false;
}

// What ended one read: the result it returned, or the message it raised.
struct Outcome {
    bool raised = false;
    std::string text;
};

void checkEnding(const std::string& line, bool status, bool skipsAcks, const Outcome& got) {
    Kind kind = kindOf(line);
    if (kind == Kind::RESULT || (kind == Kind::ACK && !skipsAcks)) {
        std::string result = line.substr(7);
        bool shouldRaise = status && result != "ok";
        require(got.raised == shouldRaise, "a result line ends a read, raising only a status other than ok",
                line + " -> " + got.text);
        require(got.text == result || (status && !shouldRaise), "the result is the text after \"result:\"",
                line + " -> " + got.text);
    } else if (kind == Kind::ERROR) {
        std::string expected = "Java backend: " + (line.size() > 6 ? line.substr(6) : "");
        require(got.raised && got.text == expected, "an error line raises \"Java backend: \" and its rest",
                line + " -> " + got.text);
    } else if (kind == Kind::EVENT) {
        require(
            got.raised && startsWithAny(got.text, {"TokenScanner: ", "stringToReal: ", "stringToInteger: "}),
            "an event line ends a read only with the scanner's or a conversion's error",
            line + " -> " + got.text);
    } else {
        require(false, "a read passes over acknowledgements it skips and unknown lines", line);
    }
}

struct KnownEvent {
    const char* name;
    EventType type;
};

const KnownEvent KNOWN_EVENTS[] = {
    {"mousePressed", MOUSE_PRESSED}, {"mouseReleased", MOUSE_RELEASED}, {"mouseClicked", MOUSE_CLICKED},
    {"mouseMoved", MOUSE_MOVED},     {"mouseDragged", MOUSE_DRAGGED},   {"keyPressed", KEY_PRESSED},
    {"keyReleased", KEY_RELEASED},   {"keyTyped", KEY_TYPED},           {"actionPerformed", ACTION_PERFORMED},
    {"timerTicked", TIMER_TICKED},   {"windowClosed", WINDOW_CLOSED},   {"windowResized", WINDOW_RESIZED},
};

std::string eventName(const std::string& text) {
    TokenScanner scanner(text);
    scanner.ignoreWhitespace();
    scanner.scanNumbers();
    scanner.scanStrings();
    return scanner.nextToken();
}

// Checks one queued event against the line it came from, uses every getter
// that its kind offers, and notes the commands a closed window sends.
void checkEvent(const GEvent& event, const std::string& text, std::vector<std::string>& commands) {
    Fixture& f = fixture();
    std::string name = eventName(text);
    const KnownEvent* known = nullptr;
    for (const KnownEvent& k : KNOWN_EVENTS) {
        if (name == k.name) known = &k;
    }
    if (known == nullptr) {
        require(!event.isValid() && event.getEventClass() == 0, "an unknown name gives the empty event",
                text);
    } else {
        require(event.isValid() && event.getEventType() == known->type,
                "an event is of the kind its name gives", text + " -> " + event.toString());
    }
    event.toString();
    switch (event.getEventClass()) {
    case MOUSE_EVENT:
        GMouseEvent(event).getX();
        GMouseEvent(event).getY();
        break;
    case KEY_EVENT:
        GKeyEvent(event).getKeyChar();
        GKeyEvent(event).getKeyCode();
        break;
    case ACTION_EVENT: {
        GActionEvent action(event);
        action.getActionCommand();
        require(action.getSource() == nullptr || action.getSource() == f.source(),
                "an action names the registered interactor or none", text);
        break;
    }
    case TIMER_EVENT: {
        GTimer timer = GTimerEvent(event).getGTimer();
        require(timer == GTimer(nullptr) || timer == f.timerHold, "a tick names the registered timer or none",
                text);
        break;
    }
    case WINDOW_EVENT: {
        GWindow window = GWindowEvent(event).getGWindow();
        require(window == GWindow(nullptr) || window == GWindow(&f.window),
                "a window event names the registered window or none", text);
        if (event.getEventType() == WINDOW_CLOSED) {
            std::string id = quoted(window == GWindow(nullptr) ? "0x0" : f.windowId);
            commands.push_back("GWindow.close(" + id + ")");
            commands.push_back("GWindow.delete(" + id + ")");
        }
        break;
    }
    }
}

void startInput(const std::vector<std::string>& lines, std::vector<off_t>& ends) {
    Fixture& f = fixture();
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
        ends.push_back(static_cast<off_t>(text.size()));
    }
    require(ftruncate(f.replies, 0) == 0 && ftruncate(f.commands, 0) == 0 &&
                pwrite(f.replies, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size()) &&
                lseek(f.replies, 0, SEEK_SET) == 0 && lseek(f.commands, 0, SEEK_SET) == 0,
            "the harness resets its scratch files", text);
    windowTable().put(f.windowId, &f.window);
}

std::vector<std::string> commandsSent() {
    Fixture& f = fixture();
    off_t size = lseek(f.commands, 0, SEEK_END);
    std::string text(static_cast<std::size_t>(size), '\0');
    require(pread(f.commands, &text[0], text.size(), 0) == size, "the harness reads the commands back", "");
    require(text.empty() || text.back() == '\n', "every command ends with a line end",
            text.substr(text.rfind('\n') + 1));
    return linesOf(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    if (size == 0) return 0;
    Fixture& f = fixture();
    const bool skipAcks = (data[0] & 1) != 0;
    const bool status = (data[0] & 2) != 0;
    const bool skipsAcks = skipAcks || status;
    std::vector<std::string> lines =
        repliesOf(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    std::vector<off_t> ends;
    startInput(lines, ends);

    std::vector<std::string> queuedTexts;
    std::size_t next = 0;
    while (next < lines.size()) {
        Outcome got;
        try {
            if (status) {
                getStatus();
            } else {
                got.text = getResult(skipAcks);
            }
        } catch (const ErrorException& ex) {
            got.raised = true;
            got.text = ex.getMessage();
        }
        off_t at = lseek(f.replies, 0, SEEK_CUR);
        std::size_t last = next;
        while (last < ends.size() && ends[last] < at) last++;
        require(last < ends.size() && ends[last] == at, "a read stops at a line end", lines[next]);
        for (std::size_t i = next; i < last; i++) {
            Kind kind = kindOf(lines[i]);
            require(kind != Kind::RESULT && kind != Kind::ERROR && (kind != Kind::ACK || skipsAcks),
                    "a read ends at its first result or error line", lines[i]);
            if (kind == Kind::EVENT) queuedTexts.push_back(lines[i].substr(6));
        }
        checkEnding(lines[last], status, skipsAcks, got);
        next = last + 1;
    }

    std::vector<std::string> expectedCommands;
    for (const std::string& text : queuedTexts) {
        require(!eventQueue().isEmpty(), "every event line read over leaves an event", text);
        checkEvent(eventQueue().dequeue(), text, expectedCommands);
    }
    require(eventQueue().isEmpty(), "only event lines leave events", "");
    eventQueue().clear();
    require(commandsSent() == expectedCommands,
            "a closed window sends its close and delete commands, and "
            "nothing else is sent",
            "");
    require(f.timer->refCount == 1, "events give back their hold on a timer",
            std::to_string(f.timer->refCount));
    return 0;
}

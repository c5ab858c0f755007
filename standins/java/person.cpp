#include "person.h"

#include <chrono>
#include <cmath>
#include <cstdlib>

#include "numbertext.h"
#include "protocol.h"
#include "session.h"
#include "text.h"

using Clock = Timers::Clock;

namespace {

const char ACK[] = "result:___jbe___ack___";

// The event classes of a request's mask; a mask of 0 asks for any event.
const int ACTION_EVENT = 0x10;
const int KEY_EVENT = 0x20;
const int TIMER_EVENT = 0x40;
const int WINDOW_EVENT = 0x80;
const int MOUSE_EVENT = 0x100;
const int CLICK_EVENT = 0x200;

bool wants(int mask, int eventClass) {
    return mask == 0 || (mask & eventClass) != 0;
}

// The numbers of a line such as "120 45.5": false unless the line is just
// finite numbers, at most two.
bool numbersOf(const std::string& line, std::vector<double>& numbers) {
    const char* at = line.c_str();
    while (*at != '\0') {
        char* end = nullptr;
        double value = std::strtod(at, &end);
        if (end == at || !std::isfinite(value) || numbers.size() == 2) return false;
        numbers.push_back(value);
        at = end;
        while (*at == ' ' || *at == '\t' || *at == ',') at++;
    }
    return true;
}

std::vector<std::string> openWindows() {
    return display().scene().openWindows();
}

int windowNumber(const std::string& id) {
    return display().scene().window(id)->number;
}

std::string joined(const std::vector<std::string>& parts, const std::string& last) {
    std::string text;
    for (std::size_t at = 0; at < parts.size(); at++) {
        if (at > 0) text += at + 1 == parts.size() ? last : ", ";
        text += parts[at];
    }
    return text;
}

}  // namespace

// Once the typing has ended (Ctrl-D, at a dialog too), nothing typed can act
// on the windows, so nothing is offered for it.
bool Person::canStillType() const {
    return console().typedLive() && !console().typingEnded();
}

bool Person::hasTarget() const {
    return !openWindows().empty() || !interactors().usableControls().empty();
}

// What typing does for the windows, from what there is to act on.
std::string Person::whatTypingDoes() const {
    std::vector<std::string> does;
    if (!openWindows().empty()) {
        does.push_back("Enter closes the newest window");
        does.push_back("\"x y\" clicks it at x, y");
    }
    if (!interactors().usableControls().empty()) does.push_back("a control's number uses it");
    if (does.empty()) does.push_back("no window or control is open");
    return joined(does, ", ");
}

std::string Person::typingNote() const {
    return "[Typing now goes to the windows: " + whatTypingDoes() + ".]";
}

void Person::windowOpened() {
    lastWindow = LastWindow::OPEN;
    if (hinted || !canStillType()) return;
    hinted = true;
    console().note(typingNote());
    if (!console().lineTypedAhead()) typeToWindows();
    showControlsWhenChanged();
}

// A control's question left unanswered is dropped: the next line the
// person types for the windows means what it says.
void Person::programReads() {
    if (typing == Typing::WINDOWS) console().note("[Typing now goes to the program.]");
    typing = Typing::PROGRAM;
    asking.clear();
}

void Person::dialogAsks() {
    typing = Typing::PROGRAM;
    asking.clear();
}

bool Person::couldTakeTyping() const {
    return canStillType() && typing != Typing::WINDOWS && hasTarget();
}

// A line typed while the terminal said that typing goes to the program is
// the program's, however long it waits for it.
void Person::takeTyping() {
    if (!console().typedLive() || typing == Typing::WINDOWS || console().lineTypedAhead()) return;
    if (!hasTarget() && !waitingForPerson) return;
    typeToWindows();
    console().note(typingNote());
    showControlsWhenChanged();
}

bool Person::typingToWindows() const {
    return console().typedLive() && typing == Typing::WINDOWS &&
           (hasTarget() || waitingForPerson || !asking.empty());
}

void Person::handleLine(const std::string& typed) {
    if (!asking.empty()) return answerControl(typed);
    std::string line = withoutBlanksAround(typed);
    std::vector<double> numbers;
    long long control = 0;
    if (line.empty()) return closeNewest();
    if (numbersOf(line, numbers) && numbers.size() == 2) return click(numbers[0], numbers[1]);
    if (typedWholeNumber(line, control)) return chooseControl(control);
    refuse(shownQuoted(line) + " is nothing to do here: " + whatTypingDoes() + ".");
}

void Person::refuse(const std::string& why) {
    console().note("[" + why + "]");
}

void Person::closeNewest() {
    std::vector<std::string> open = openWindows();
    if (open.empty()) return refuse("No window is open to close.");
    const std::string id = open.back();
    int number = windowNumber(id);
    display().closeWindow(id);
    send("event:windowClosed(\"" + id + "\", " + std::to_string(eventTime()) + ")");
    closedSinceAnswer = true;
    if (openWindows().empty()) lastWindow = LastWindow::CLOSED;
    console().note("[Window " + std::to_string(number) + " is closed.]");
}

void Person::typingEnded() {
    if (typingOver) return;
    typingOver = true;
    asking.clear();
    if (openWindows().empty()) return;
    console().note("[The typing has ended, and with it every window.]");
    while (!openWindows().empty()) closeNewest();
}

void Person::click(double x, double y) {
    std::vector<std::string> open = openWindows();
    if (open.empty()) return refuse("No window is open to click.");
    double width = 0, height = 0;
    display().scene().canvasSize(open.back(), width, height);
    // A point off the canvas is no click the window could get.
    if (!(x >= 0 && x < width && y >= 0 && y < height)) {
        return refuse("No click: " + numberText(x) + ", " + numberText(y) + " is outside window " +
                      std::to_string(windowNumber(open.back())) + ", whose canvas is " + numberText(width) +
                      " by " + numberText(height) + ".");
    }
    std::string at = "\"" + open.back() + "\", " + std::to_string(eventTime()) + ", 0, " + numberText(x) +
                     ", " + numberText(y) + ")";
    console().note("[Click at " + numberText(x) + ", " + numberText(y) + " in window " +
                   std::to_string(windowNumber(open.back())) + ".]");
    keep(
        {MOUSE_EVENT, {"event:mousePressed(" + at, "event:mouseReleased(" + at, "event:mouseClicked(" + at}});
}

void Person::chooseControl(long long number) {
    std::vector<std::string> usable = interactors().usableControls();
    if (usable.empty()) return refuse("There is no control to use.");
    if (number < 1 || number > static_cast<long long>(usable.size())) {
        return refuse("There is no control " + std::to_string(number) + "; the controls are 1 to " +
                      std::to_string(usable.size()) + ".");
    }
    const std::string& id = usable[static_cast<std::size_t>(number - 1)];
    std::string why = interactors().unusable(id);
    if (!why.empty()) return refuse("Control " + std::to_string(number) + " can't be used: " + why + ".");
    std::string question = interactors().question(id);
    if (question.empty()) return (asking = id, answerControl(""));
    asking = id;
    console().note("[" + question + " for the " + interactors().describe(id) + ":]");
}

void Person::answerControl(const std::string& answer) {
    std::string problem;
    std::string id = asking;
    std::string event = interactors().use(id, answer, eventTime(), problem);
    if (event.empty()) {
        return console().note("[That is " + problem + ". " + interactors().question(id) + ":]");
    }
    asking.clear();
    console().note("[Used the " + interactors().describe(id) + ".]");
    keep({ACTION_EVENT, {event}});
}

void Person::keep(const Action& action) {
    actions.push_back(action);
}

// Hands out, in the order they were made, the person's events that the
// mask takes: a mask that takes clicks but not every mouse event gets only
// the click itself.
bool Person::handOut(int mask) {
    bool any = false;
    std::vector<Action> kept;
    for (const Action& action : actions) {
        bool mouseWanted = action.eventClass == MOUSE_EVENT && wants(mask, CLICK_EVENT);
        if (!wants(mask, action.eventClass) && !mouseWanted) {
            kept.push_back(action);
            continue;
        }
        any = true;
        if (action.eventClass == MOUSE_EVENT && !wants(mask, MOUSE_EVENT)) {
            send(action.lines.back());
        } else {
            for (const std::string& line : action.lines) send(line);
        }
    }
    actions.swap(kept);
    return any;
}

void Person::listControls() {
    std::vector<std::string> usable = interactors().usableControls();
    for (std::size_t at = 0; at < usable.size(); at++) {
        console().note("  " + std::to_string(at + 1) + ". " + interactors().describe(usable[at]));
    }
    listed = usable;
    listDue = false;
    listShownAt = console().printed();
}

// Typing goes to the windows from now on: the person is shown the
// controls that a number uses.
void Person::typeToWindows() {
    typing = Typing::WINDOWS;
    listDue = true;
}

// While typing goes to the windows of a terminal, lists the controls when
// they have not been listed since typing went there, or when one has come
// or gone since; says so when the last has gone. Called where the program
// waits or typing changes hands, so that a burst of changes (the deletions
// as a program ends, say) lists nothing until the program waits, and a
// tick with no change lists nothing.
void Person::showControlsWhenChanged() {
    if (!canStillType() || typing != Typing::WINDOWS) return;
    std::vector<std::string> usable = interactors().usableControls();
    if (usable.empty()) {
        if (!listed.empty()) console().note("[No control is left to use.]");
        listed.clear();
        listDue = false;
    } else if (listDue || usable != listed) {
        console().note("[The controls, each used by typing its number:]");
        listControls();
    }
}

// Says once what the program waits for and what the person can do about
// it; the same words again only once something else has been shown.
void Person::sayWhatIsAwaited(int mask) {
    std::vector<std::string> what;
    if (mask == 0) what.push_back("any event");
    if (mask != 0 && wants(mask, ACTION_EVENT)) what.push_back("a control");
    if (mask != 0 && wants(mask, MOUSE_EVENT | CLICK_EVENT)) what.push_back("a click");
    if (mask != 0 && wants(mask, WINDOW_EVENT)) what.push_back("a window event");
    if (mask != 0 && wants(mask, KEY_EVENT)) what.push_back("a key, which can't be typed here");
    if (mask != 0 && wants(mask, TIMER_EVENT)) what.push_back("a timer, and none runs");
    if (what.empty()) what.push_back("an event of no kind there is");
    std::vector<std::string> does;
    std::vector<std::string> open = openWindows();
    if (!open.empty()) {
        does.push_back("Enter closes window " + std::to_string(windowNumber(open.back())));
        does.push_back("\"x y\" clicks it at x, y");
    }
    bool controls = !interactors().usableControls().empty();
    if (controls) does.push_back("a number uses a control");
    // Controls listed just before, with nothing shown since, stay where
    // they are, right above the note.
    bool listedJustBefore = listShownAt == console().printed();
    std::string note =
        "[The program waits for " + joined(what, " or ") + ": " +
        (does.empty() ? "nothing here can give it; Ctrl-D ends the typing" : joined(does, ", ")) + ".]";
    if (typing != Typing::WINDOWS) typeToWindows();
    if (note == lastWaitNote && console().printed() == lastWaitNoteAt) return;
    console().note(note);
    if (controls && (wants(mask, ACTION_EVENT) || mask == 0) && !listedJustBefore) listControls();
    lastWaitNote = note;
    lastWaitNoteAt = console().printed();
}

bool Person::hasActionFor(int mask) const {
    for (const Action& action : actions) {
        if (wants(mask, action.eventClass) ||
            (action.eventClass == MOUSE_EVENT && wants(mask, CLICK_EVENT))) {
            return true;
        }
    }
    return false;
}

// Waits for the person, until what they did answers the request: a window
// closed, an event the mask takes, or the end of the typing. False when the
// typing ended with nothing to answer.
bool Person::waitForPerson(int mask) {
    waitingForPerson = true;
    if (!console().typingEnded()) sayWhatIsAwaited(mask);
    showControlsWhenChanged();
    while (!closedSinceAnswer && !hasActionFor(mask) && !console().typingEnded()) {
        std::string line;
        if (console().typedLive()) {
            waitUntil([&] { return closedSinceAnswer || hasActionFor(mask) || console().typingEnded(); },
                      Clock::time_point::max());
        } else if (console().takeTypedLine(line)) {
            handleLine(line);
        } else {
            console().readKeys();
        }
    }
    waitingForPerson = false;
    if (!closedSinceAnswer && !hasActionFor(mask)) typingEnded();
    return handOut(mask) || closedSinceAnswer;
}

// Once the program has been answered after the person closed the last
// window, its next request ends it.
bool Person::endsTheProgram(const char* result) {
    if (lastWindow != LastWindow::ANSWERED_SINCE) return false;
    send("event:lastWindowClosed");
    send(result);
    return true;
}

void Person::answerEventRequest(int mask, bool wait) {
    display().showChanges();
    if (endsTheProgram(ACK)) return;
    showControlsWhenChanged();
    answerRequest(mask, wait);
    answered();
}

// A window the person closed has been reported ahead of the answer: the
// answer hands it to the program.
void Person::answered() {
    closedSinceAnswer = false;
    if (lastWindow == LastWindow::CLOSED) lastWindow = LastWindow::ANSWERED_SINCE;
}

void Person::answerRequest(int mask, bool wait) {
    if (handOut(mask) || closedSinceAnswer) return send(ACK);
    Timers& timers = display().timers();
    std::string timer;
    Clock::time_point due;
    bool ticks = wants(mask, TIMER_EVENT) && timers.next(timer, due);
    if (!wait || ticks) {
        if (wait) {
            console().settle();
            takeTyping();
            waitUntil([&] { return closedSinceAnswer || hasActionFor(mask) || Clock::now() >= due; }, due);
            if (handOut(mask) || closedSinceAnswer) return send(ACK);
        }
        if (ticks && due <= Clock::now()) {
            timers.tick(timer);
            send("event:timerTicked(\"" + timer + "\", " + std::to_string(eventTime()) + ")");
        }
        return send(ACK);
    }
    if (waitForPerson(mask)) return send(ACK);
    // The typing ended with nothing that could answer: the console counts as
    // closed, so that the program ends instead of waiting for ever.
    closeConsole();
}

void Person::pause(double milliseconds) {
    display().showChanges();
    console().settle();
    if (endsTheProgram("result:ok")) return;
    auto length = std::chrono::duration<double, std::milli>(std::fmin(std::fmax(milliseconds, 0), 86400e3));
    Clock::time_point end = Clock::now() + std::chrono::duration_cast<Clock::duration>(length);
    takeTyping();
    showControlsWhenChanged();
    waitUntil([&] { return lastWindow != LastWindow::OPEN || Clock::now() >= end; }, end);
    send("result:ok");
    answered();
}

// The person at the terminal, who stands in for a user at the windows. One
// terminal serves the program's console and the windows: while the program
// reads a console line or shows a dialog, a typed line is the program's; at
// any other time, once a window or control is there, it is for the windows,
// and the terminal says so whenever that changes. For the windows:
//   Enter alone     closes the newest open window ("windowClosed");
//   x y             clicks the newest open window at that point of its
//                   canvas (mouse pressed, released and clicked, handed out
//                   when the program asks for mouse events); a point off
//                   the canvas is refused;
//   a number        uses that control of the list shown whenever typing
//                   goes to the windows, whenever controls come or go
//                   then, and when the program waits for one (a button is
//                   pressed, a check box flips,
//                   a text field, slider or chooser first asks for its new
//                   text, value or item); its action event is handed out
//                   when the program asks for action events.
// The end of the typing closes every open window. Once the person has
// closed the last open window, the program's next event request or pause is
// answered with "lastWindowClosed", which ends it; a program that ends by
// itself when its window closes ends normally.
//
// Typed lines come from a terminal as the person types them; lines from a
// file (as tests give them) are read only when nothing but the person could
// answer the program.
#ifndef CORVANTH_STANDIN_PERSON_H
#define CORVANTH_STANDIN_PERSON_H

#include <string>
#include <vector>

class Person {
public:
    // A window has been opened: the first one shows the hint of what to type.
    void windowOpened();

    // The program reads a console line: typed lines go to it.
    void programReads();

    // A dialog asks: typed lines answer it, as its own prompt says.
    void dialogAsks();

    // Typed lines go to the windows from now on, when there is something to
    // act on and no line that was typed for the program is still waiting.
    void takeTyping();

    // True when the terminal should be watched for lines for the windows.
    bool typingToWindows() const;

    // True when typing could go to the windows but does not yet.
    bool couldTakeTyping() const;

    // One line typed for the windows.
    void handleLine(const std::string& line);

    // Nothing more can be typed: every open window is closed.
    void typingEnded();

    // Answers GEvent.waitForEvent (wait true) or GEvent.getNextEvent for the
    // mask, with what the person did, a timer's tick, or the
    // acknowledgement alone.
    void answerEventRequest(int mask, bool wait);

    // Answers GTimer.pause: waits that many milliseconds (at most a day)
    // while the person may act, and less once the last window is closed.
    void pause(double milliseconds);

private:
    enum class Typing { PROGRAM, WINDOWS };

    // A mouse or action event the person made, for the program to take.
    struct Action {
        int eventClass;
        std::vector<std::string> lines;
    };

    Typing typing = Typing::PROGRAM;
    bool hinted = false;
    bool waitingForPerson = false;   // the program waits for what only the person can do
    bool closedSinceAnswer = false;  // a window closed, not yet followed by an answer
    // Whether the person has closed the last open window, and whether the
    // program has been answered since, so that it has had the chance to take
    // the windowClosed event before "lastWindowClosed" ends it.
    enum class LastWindow { OPEN, CLOSED, ANSWERED_SINCE } lastWindow = LastWindow::OPEN;
    std::string asking;               // the control whose answer the next line is
    std::vector<std::string> listed;  // the controls as last listed
    bool listDue = false;             // typing went to the windows since then
    long listShownAt = -1;            // what the console had printed once they were listed
    std::vector<Action> actions;
    std::string lastWaitNote;
    long lastWaitNoteAt = -1;

    bool typingOver = false;

    bool canStillType() const;
    bool hasTarget() const;
    std::string whatTypingDoes() const;
    std::string typingNote() const;
    bool hasActionFor(int mask) const;
    void closeNewest();
    void click(double x, double y);
    void chooseControl(long long number);
    void answerControl(const std::string& answer);
    void keep(const Action& action);
    bool handOut(int mask);
    void sayWhatIsAwaited(int mask);
    void listControls();
    void typeToWindows();
    void showControlsWhenChanged();
    void refuse(const std::string& why);
    bool waitForPerson(int mask);
    void answerRequest(int mask, bool wait);
    bool endsTheProgram(const char* result);
    void answered();
};

#endif

// Ends in the way its arguments name, for the tests of the program's end
// against fake back ends: WHAT HOW [CHILDREN].
//   WHAT      "console": two lines of console text; "drawing": a filled
//             rectangle; "both": the two lines, then the rectangle;
//             "many": 250 lines of console text (500 commands), flushed
//             when the buffer fills; "timer": starts a timer that the
//             program leaves running; "ticking": starts a timer of 1 ms,
//             is busy for three seconds without asking for
//             events, then prints a final line and draws; "tickingAtExit":
//             starts a timer of 1 ms, is busy for two seconds, prints 400 kB
//             of console text, and leaves a static object of its own that,
//             when it is destroyed at exit, is busy for two seconds more,
//             then prints another 400 kB and a last line;
//   HOW       "return" from Main, "exit" through exit(0), "exitGraphics",
//             "crash" by an uncaught error with the crash reporter on,
//             "mark": create the file "written" in the working folder, then
//             return, "awaitEnd": wait until the back end has ended, then
//             return, "readLine": wait for a typed line, then return, or
//             "refused": pause, catch the error that the back end answers
//             with, and return;
//   CHILDREN  "ignore": SIGCHLD ignored; "reap": a SIGCHLD handler that
//             reaps every child itself; otherwise SIGCHLD as it comes. Set
//             in Main; the environment variable ENDING_PROBE_CHILDREN sets
//             it the same way from a static initialiser, before start-up.
// CORVANTH_TEST_END_WAIT_SECONDS in its environment stretches the waits of
// the program's end to that many seconds, through the link's test seam.
// "pause" prints console text without flushing it, then pauses; "read"
// waits for a typed line; "ask" pauses, and on an error says its message on
// the standard error stream and returns 2. "closeFromThread" prints a
// prompt and waits for a typed line, while a thread of its own waits until
// that read has begun and then calls closeConsoleAndExit; when the read
// fails, Main prints a line and, as HOW says, "return"s 0 (so that both
// threads may run exit at once, which the C library's exit handlers are not
// safe against) or "wait"s for that thread to end the program. "command HEAD" sends the one
// command with that head through its Platform operation (every object it
// names is none, "0x0"), says "raised: " and the message on the standard
// error stream when that raises, and returns 0.
#include <signal.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <thread>

#include "console.h"
#include "error.h"
#include "gevents.h"
#include "gobjects.h"
#include "gtimer.h"
#include "gwindow.h"
#include "platform.h"
#include "private/link.h"
#include "startup.h"

namespace {

// The rectangle stays to the end, for the back end to show; kept reachable
// so that the leak checker of the sanitizer build does not report it.
GRect* shownRectangle = nullptr;

void draw() {
    shownRectangle = new GRect(10, 20, 30, 40);
    shownRectangle->setFilled(true);
    shownRectangle->setFillColor("red");
}

void printTwoLines() {
    std::cout << "one" << std::endl << "two" << std::endl;
}

extern "C" void reapChildren(int) {
    int saved = errno;
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    errno = saved;
}

void handleChildren(const std::string& how) {
    if (how == "ignore") signal(SIGCHLD, SIG_IGN);
    if (how == "reap") {
        struct sigaction action = {};
        action.sa_handler = reapChildren;
        action.sa_flags = SA_RESTART;
        sigaction(SIGCHLD, &action, nullptr);
    }
}

// SIGCHLD as ENDING_PROBE_CHILDREN has it, before the library starts the
// back end.
const bool childrenHandledEarly = [] {
    const char* how = std::getenv("ENDING_PROBE_CHILDREN");
    if (how != nullptr) handleChildren(how);
    return true;
}();

// The end's waits as the test asks, before start-up.
const bool endWaitsStretched = [] {
    const char* seconds = std::getenv("CORVANTH_TEST_END_WAIT_SECONDS");
    if (seconds == nullptr) return false;
    corvanth_detail::stretchEndWaitsForTests(std::atoi(seconds));
    return true;
}();

// Waits, ten seconds at most, until the back end has ended, and then a
// little more, so that a program that reaps its children has had the time
// to.
void awaitBackEndEnd() {
    int status = 0;
    corvanth_detail::awaitBackEndStatus(10000, status);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

void printMuch() {
    const std::string line(99, 'x');
    for (int i = 0; i < 4000; i++) std::cout << line << std::endl;
}

// Prints once more at exit, once the library's own statics are gone.
class PrintsAtExit {
public:
    ~PrintsAtExit() {
        if (!armed) return;
        std::this_thread::sleep_for(std::chrono::seconds(2));
        printMuch();
        std::cout << "last line at exit" << std::endl;
    }

    bool armed = false;
};

PrintsAtExit printsAtExit;

void tickThenPrintAtExit() {
    static GTimer timer(1);
    timer.start();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    printMuch();
    printsAtExit.armed = true;
}

void tickWhileBusy() {
    GTimer timer(1);
    timer.start();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    std::cout << "final line" << std::endl;
    draw();
}

// The Platform operation that sends each head, alone.
const std::map<std::string, std::function<void()>>& operations() {
    static const auto& table = *new std::map<std::string, std::function<void()>>{
        {"GInteractor.getSize", [] { getPlatform()->getSize(nullptr); }},
        {"GCheckBox.isSelected", [] { getPlatform()->isSelected(nullptr); }},
        {"GSlider.getValue", [] { getPlatform()->getValue(nullptr); }},
        {"GTextField.getText", [] { getPlatform()->getText(nullptr); }},
        {"GChooser.getSelectedItem", [] { getPlatform()->getSelectedItem(nullptr); }},
        {"GTextArea.getText", [] { getPlatform()->gtextarea_getText(nullptr); }},
        {"GObject.contains", [] { getPlatform()->contains(nullptr, 1, 2); }},
        {"GObject.getBounds", [] { getPlatform()->getBounds(nullptr); }},
        {"GLabel.getFontAscent", [] { getPlatform()->getFontAscent(nullptr); }},
        {"GLabel.getFontDescent", [] { getPlatform()->getFontDescent(nullptr); }},
        {"GLabel.getGLabelSize", [] { getPlatform()->getGLabelSize(nullptr); }},
        {"GWindow.getCanvasWidth",
         [] { getPlatform()->getCanvasWidth(GWindow(static_cast<GWindowData*>(nullptr))); }},
        {"GWindow.getCanvasHeight",
         [] { getPlatform()->getCanvasHeight(GWindow(static_cast<GWindowData*>(nullptr))); }},
        {"GWindow.getScreenWidth", [] { getPlatform()->getScreenWidth(); }},
        {"GWindow.getScreenHeight", [] { getPlatform()->getScreenHeight(); }},
        {"GEvent.getNextEvent", [] { getPlatform()->getNextEvent(0); }},
        {"JBEConsole.setLocation", [] { getPlatform()->setConsoleLocation(1, 2); }},
        {"JBEConsole.print", [] { std::cout << "text" << std::flush; }},
        {"GObject.setFilled", [] { getPlatform()->setFilled(nullptr, true); }},
        {"GImage.create", [] { getPlatform()->createGImage(nullptr, "picture.png"); }},
        {"GBufferedImage.load", [] { getPlatform()->gbufferedimage_load(nullptr, "picture.png"); }},
        {"GBufferedImage.scale", [] { getPlatform()->gbufferedimage_scale(nullptr, nullptr, 2, 2); }},
        {"GTimer.pause", [] { getPlatform()->pause(10); }},
        {"GOptionPane.showMessageDialog",
         [] { getPlatform()->goptionpane_showMessageDialog("message", "title", 0, nullptr); }},
        {"File.openFileDialog", [] { getPlatform()->openFileDialog("title", "load", "", ""); }},
    };
    return table;
}

// Ends the program from a thread of its own once Main waits for a typed
// line.
void closeFromThreadDuringRead(const std::string& how) {
    std::thread closer([] {
        while (!getPlatform()->isBlockedForConsoleIO()) {
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        closeConsoleAndExit();
    });
    closer.detach();
    std::cout << "Your name: ";
    std::string line;
    if (!std::getline(std::cin, line)) std::cout << "no name" << std::endl;
    while (how == "wait") std::this_thread::sleep_for(std::chrono::seconds(1));
}

void sendCommand(const std::string& head) {
    try {
        operations().at(head)();
    } catch (const ErrorException& ex) {
        std::cerr << "raised: " << ex.getMessage() << std::endl;
    }
}

}  // namespace

int Main() {
    std::string what = getArgumentCount() > 1 ? getArguments()[1] : "";
    std::string how = getArgumentCount() > 2 ? getArguments()[2] : "";
    handleChildren(getArgumentCount() > 3 ? getArguments()[3] : "");
    if (what == "pause") {
        std::cout << "waiting text";
        pause(10);
        return 0;
    }
    if (what == "read") {
        std::string line;
        std::getline(std::cin, line);
        return 0;
    }
    if (what == "closeFromThread") {
        closeFromThreadDuringRead(how);
        return 0;
    }
    if (what == "command") {
        sendCommand(how);
        return 0;
    }
    if (what == "ask") {
        try {
            pause(10);
        } catch (const ErrorException& ex) {
            std::cerr << ex.getMessage() << std::endl;
            return 2;
        }
        return 0;
    }
    if (what == "ticking") tickWhileBusy();
    if (what == "tickingAtExit") tickThenPrintAtExit();
    if (what == "many") {
        for (int i = 0; i < 250; i++) std::cout << "line " << i << '\n';
        std::cout.flush();
    }
    if (what == "timer") {
        static GTimer& timer = *new GTimer(1000);
        timer.start();
    }
    if (what == "console" || what == "both") printTwoLines();
    if (what == "drawing" || what == "both") draw();
    if (how == "mark") std::ofstream("written") << "done\n";
    if (how == "awaitEnd") awaitBackEndEnd();
    if (how == "readLine") {
        std::string line;
        std::getline(std::cin, line);
    }
    if (how == "refused") {
        try {
            pause(10);
        } catch (const ErrorException&) {
            return 0;
        }
    }
    if (how == "exit") std::exit(0);
    if (how == "exitGraphics") exitGraphics();
    if (how == "crash") {
        setConsolePrintExceptions(true);
        error("raised on purpose");
    }
    return 0;
}

int main(int argc, char** argv) {
    return startupMain(argc, argv);
}

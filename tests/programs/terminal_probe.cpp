// A program for the tests of the person at the stand-in's terminal: it runs
// in console mode against the stand-in and does what its first argument
// names.
//   timer    opens a window and moves a square on every tick of an endless
//            timer; it never looks for its window closing;
//   pause    the same, pausing between moves instead of a timer;
//   ask      opens a window, reads a console line and shows it, then shows
//            each click until its window is closed;
//   controls makes a check box, a slider and a chooser, and shows each of
//            three action events with the state of its control;
//   stop     opens a window with a "Stop" button in its south region and
//            moves a square on every tick of a timer; after ten ticks it
//            adds a "Faster" button, whose presses it shows; Stop ends it;
//   captions opens a window and places two buttons in the region "MIDDLE",
//            which is none, spelt "Middle" the second time: "Café", and one
//            whose caption holds a tab, a command to clear the terminal and
//            a byte that is not UTF-8; it waits for a control, a click, a
//            window event or a key, and shows which button was pressed;
//   nothing  opens nothing and waits for any event;
//   slider MIN MAX COUNT
//            makes a slider from MIN to MAX and shows its value at each of
//            COUNT action events;
//   dialogs  opens a window and shows a message, a confirm, an option and a
//            file dialog whose texts hold terminal commands (ESC and C1
//            control sequences) and a line that looks like one of the
//            stand-in's own notices, then shows each answer;
//   dialogend [nowindow]
//            makes a "Stop" button, in the south region of a window unless
//            told otherwise, asks yes or no, shows the answer, and then
//            waits for a control or a window event.
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "gevents.h"
#include "gobjects.h"
#include "gtimer.h"
#include "gwindow.h"
#include "platform.h"
#include "startup.h"
#include "vector.h"

namespace {

int timer() {
    GWindow window(200, 100);
    GRect square(10, 10, 20, 20);
    window.add(&square);
    GTimer ticks(20);
    ticks.start();
    std::cout << "ticking" << std::endl;
    while (true) {
        if (waitForEvent(TIMER_EVENT).getEventType() == TIMER_TICKED) square.move(1, 0);
    }
}

int pauses() {
    GWindow window(200, 100);
    GRect square(10, 10, 20, 20);
    window.add(&square);
    std::cout << "pausing" << std::endl;
    while (true) {
        square.move(1, 0);
        pause(20);
    }
}

int ask() {
    GWindow window(200, 100);
    std::cout << "Your line? " << std::flush;
    std::string line;
    std::getline(std::cin, line);
    std::cout << "[" << line << "]" << std::endl;
    while (true) {
        GEvent event = waitForEvent(MOUSE_EVENT | WINDOW_EVENT);
        if (event.getEventType() == MOUSE_CLICKED) {
            GMouseEvent click(event);
            std::cout << "click " << click.getX() << " " << click.getY() << std::endl;
        } else if (event.getEventType() == WINDOW_CLOSED) {
            std::cout << "closed" << std::endl;
            return 0;
        }
    }
}

int controls() {
    Platform* pp = getPlatform();
    long memory[3];
    GObject* box = reinterpret_cast<GObject*>(&memory[0]);
    GObject* slider = reinterpret_cast<GObject*>(&memory[1]);
    GObject* chooser = reinterpret_cast<GObject*>(&memory[2]);
    pp->createGCheckBox(box, "Bold");
    pp->createGSlider(slider, 0, 10, 5);
    pp->createGChooser(chooser);
    pp->addItem(chooser, "Red");
    pp->addItem(chooser, "Blue");
    for (int i = 0; i < 3; i++) {
        GActionEvent action(waitForEvent(ACTION_EVENT));
        if (action.getSource() == box) std::cout << "box " << pp->isSelected(box) << std::endl;
        if (action.getSource() == slider) std::cout << "slider " << pp->getValue(slider) << std::endl;
        if (action.getSource() == chooser)
            std::cout << "chooser " << pp->getSelectedItem(chooser) << std::endl;
    }
    return 0;
}

// A control that the back end shows; its address names it.
class Button : public GInteractor {
public:
    explicit Button(const std::string& caption) { getPlatform()->createGButton(this, caption); }
    GRectangle getBounds() const override { return GRectangle(); }
    std::string getType() const override { return "Button"; }
    std::string toString() const override { return "Button()"; }
};

int stop() {
    GWindow window(200, 100);
    GRect square(10, 10, 20, 20);
    window.add(&square);
    Button stopButton("Stop");
    window.addToRegion(&stopButton, "SOUTH");
    std::unique_ptr<Button> faster;
    GTimer ticks(20);
    ticks.start();
    for (int tick = 0;;) {
        GEvent event = waitForEvent(TIMER_EVENT | ACTION_EVENT);
        if (event.getEventType() == TIMER_TICKED && ++tick == 10) {
            faster = std::make_unique<Button>("Faster");
            window.addToRegion(faster.get(), "SOUTH");
        } else if (event.getEventType() == TIMER_TICKED) {
            square.move(1, 0);
        } else if (GActionEvent(event).getSource() == faster.get()) {
            std::cout << "faster" << std::endl;
        } else if (GActionEvent(event).getSource() == &stopButton) {
            std::cout << "stopped" << std::endl;
            return 0;
        }
    }
}

int captions() {
    GWindow window(200, 100);
    Button cafe("Caf\u00e9");
    Button odd("Tab\there \x1b[2J \xff");
    window.addToRegion(&cafe, "MIDDLE");
    window.addToRegion(&odd, "Middle");
    GEvent event;
    do {
        event = waitForEvent(ACTION_EVENT | MOUSE_EVENT | WINDOW_EVENT | KEY_EVENT);
    } while (event.getEventType() != ACTION_PERFORMED);
    std::cout << (GActionEvent(event).getSource() == &cafe ? "pressed Caf\u00e9" : "pressed the other")
              << std::endl;
    return 0;
}

int slider(const std::string& min, const std::string& max, int count) {
    Platform* pp = getPlatform();
    long memory = 0;
    GObject* slider = reinterpret_cast<GObject*>(&memory);
    pp->createGSlider(slider, std::atoi(min.c_str()), std::atoi(max.c_str()), std::atoi(min.c_str()));
    for (int i = 0; i < count; i++) {
        waitForEvent(ACTION_EVENT);
        std::cout << "slider " << pp->getValue(slider) << std::endl;
    }
    return 0;
}

// ESC, a command to clear the screen, and CSI as the C1 control U+009B.
const char* const CLEAR = "\x1b[2J";
const char* const C1 =
    "\xc2\x9b"
    "2J";

// The right-to-left override U+202E, after which a terminal that lays out
// bidirectional text shows the rest of the line reversed.
const char* const RLO = "\xe2\x80\xae";

int dialogs() {
    GWindow window(200, 100);
    Platform* pp = getPlatform();
    pp->goptionpane_showMessageDialog(
        std::string("First line") + RLO + "\n[Typing now goes to the windows.]" + CLEAR,
        std::string("Title") + C1, 1, &window);
    std::cout << "message done" << std::endl;
    std::cout << "confirm "
              << pp->goptionpane_showConfirmDialog(std::string("Go on?") + CLEAR, std::string("Ask\n") + C1,
                                                   0, &window)
              << std::endl;
    Vector<std::string> options;
    options.add(std::string("Red") + CLEAR);
    options.add(std::string("Blue") + C1);
    std::cout << "option "
              << pp->goptionpane_showOptionDialog("Pick", "Menu", options, std::string("Blue") + C1, &window)
              << std::endl;
    std::cout << "file ["
              << pp->openFileDialog("Open", "load", std::string("/tmp/") + CLEAR + " ",
                                    std::string("*.txt") + C1)
              << "]" << std::endl;
    return 0;
}

int dialogEnd(bool withWindow) {
    std::unique_ptr<GWindow> window;
    Button stopButton("Stop");
    if (withWindow) {
        window = std::make_unique<GWindow>(200, 100);
        window->addToRegion(&stopButton, "SOUTH");
    }
    std::cout << "confirm " << getPlatform()->goptionpane_showConfirmDialog("Go on?", "Ask", 0, window.get())
              << std::endl;
    GEvent event = waitForEvent(ACTION_EVENT | WINDOW_EVENT);
    std::cout << "event " << event.toString() << std::endl;
    return 0;
}

int nothing() {
    GEvent event = waitForEvent(0);
    std::cout << "event " << event.toString() << std::endl;
    return 0;
}

}  // namespace

std::string mode;
std::vector<std::string> arguments;

int Main() {
    if (mode == "timer") return timer();
    if (mode == "pause") return pauses();
    if (mode == "ask") return ask();
    if (mode == "controls") return controls();
    if (mode == "stop") return stop();
    if (mode == "captions") return captions();
    if (mode == "slider") return slider(arguments.at(0), arguments.at(1), std::atoi(arguments.at(2).c_str()));
    if (mode == "dialogs") return dialogs();
    if (mode == "dialogend") return dialogEnd(arguments.empty() || arguments[0] != "nowindow");
    return nothing();
}

int main(int argc, char** argv) {
    mode = argc > 1 ? argv[1] : "";
    for (int i = 2; i < argc; i++) arguments.push_back(argv[i]);
    return startupMain(argc, argv);
}

// A program for the tests of the person at the stand-in's terminal: it runs
// in console mode against the stand-in and does what its first argument
// names.
//   timer    opens a window and moves a square on every tick of an endless
//            timer; it never looks for its window closing;
//   pause    the same, pausing between moves instead of a timer;
//   ask      opens a window, reads a console line and shows it, then shows
//            each click until its window is closed;
//   nothing  opens nothing and waits for any event.
#include <iostream>
#include <string>

#include "gevents.h"
#include "gobjects.h"
#include "gtimer.h"
#include "gwindow.h"
#include "startup.h"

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

int nothing() {
    GEvent event = waitForEvent(0);
    std::cout << "event " << event.toString() << std::endl;
    return 0;
}

}  // namespace

std::string mode;

int Main() {
    if (mode == "timer") return timer();
    if (mode == "pause") return pauses();
    if (mode == "ask") return ask();
    return nothing();
}

int main(int argc, char** argv) {
    mode = argc > 1 ? argv[1] : "";
    return startupMain(argc, argv);
}

// A program for the windows' end-to-end tests: it runs in console mode
// against the stand-in back end, opens a window with an image, a label and
// a hidden shape, runs a timer for two ticks, and prints what the back end
// answered. It leaves the window open, with its objects, when it ends.
#include <iostream>
#include <string>

#include "error.h"
#include "gevents.h"
#include "gobjects.h"
#include "gtimer.h"
#include "gwindow.h"
#include "startup.h"

int Main() {
    GWindow window(300, 200);
    std::cout << "canvas " << window.getCanvasWidth() << "x" << window.getCanvasHeight() << std::endl;
    std::cout << "screen " << getScreenWidth() << "x" << getScreenHeight() << std::endl;

    GImage* image = new GImage("pic.png", 10, 10);
    window.add(image);
    std::cout << "image " << image->getBounds().toString() << std::endl;
    try {
        GImage missing("missing.png");
    } catch (const ErrorException& ex) {
        std::cout << "missing " << ex.getMessage() << std::endl;
    }

    GLabel* label = new GLabel("Hi there", 20, 100);
    window.add(label);
    std::cout << "label " << label->getBounds().toString() << " ascent " << label->getFontAscent()
              << " descent " << label->getFontDescent() << std::endl;

    GRect* hidden = new GRect(5, 5, 7, 7);
    hidden->setVisible(false);
    window.add(hidden);

    GTimer timer(20);
    timer.start();
    for (int ticks = 0; ticks < 2;) {
        GTimerEvent tick(waitForEvent(TIMER_EVENT));
        if (tick.getEventType() == TIMER_TICKED && tick.getGTimer() == timer)
            std::cout << "tick " << ++ticks << std::endl;
    }
    timer.stop();
    pause(10);
    window.repaint();
    return 0;
}

int main(int argc, char** argv) {
    return startupMain(argc, argv);
}

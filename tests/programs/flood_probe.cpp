// A program for the link's end-to-end tests against a back end that floods
// it with events: it opens a window, prints the number of lines given as its
// first argument on the console, waits for a window event, then takes every
// event that came with it, and prints how many it got and whether the
// first one was its own window's closing.
#include <cstdlib>
#include <iostream>

#include "gevents.h"
#include "gwindow.h"
#include "startup.h"

namespace {
int linesToPrint = 0;
}

int Main() {
    GWindow window(200, 100);
    for (int i = 0; i < linesToPrint; i++) std::cout << "line " << i << std::endl;
    GWindowEvent first(waitForEvent(WINDOW_EVENT));
    int events = 1;
    while (getNextEvent(WINDOW_EVENT).isValid()) events++;
    std::cout << "first closes the window "
              << (first.getEventType() == WINDOW_CLOSED && first.getGWindow() == window) << std::endl;
    std::cout << "events " << events << std::endl;
    return 0;
}

int main(int argc, char** argv) {
    if (argc > 1) linesToPrint = std::atoi(argv[1]);
    return startupMain(argc, argv);
}

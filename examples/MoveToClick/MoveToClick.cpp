// MoveToClick: opens a window with a square in it and moves the square to
// each point clicked in the window, until the window is closed.

#include <iostream>

#include "gevents.h"
#include "gobjects.h"
#include "gwindow.h"
#include "startup.h"

namespace {

const double SIZE = 40;

}  // namespace

int Main() {
    GWindow window(400, 300);
    window.setWindowTitle("Move to click");

    GRect* square = new GRect(SIZE, SIZE);
    square->setFilled(true);
    square->setFillColor("BLUE");
    window.add(square, 180, 130);

    GLabel* label = new GLabel("Click to move the square", 20, 285);
    window.add(label);

    std::cout << "Click in the window to move the square there; close the window to end." << std::endl;
    while (true) {
        GEvent event = waitForEvent(MOUSE_EVENT | WINDOW_EVENT);
        if (event.getEventType() == MOUSE_CLICKED) {
            GMouseEvent click(event);
            square->setLocation(click.getX() - SIZE / 2, click.getY() - SIZE / 2);
            std::cout << "The square is at " << click.getX() << ", " << click.getY() << "." << std::endl;
        } else if (event.getEventType() == WINDOW_CLOSED) {
            break;
        }
    }

    window.remove(square);
    window.remove(label);
    delete square;
    delete label;
    std::cout << "Goodbye." << std::endl;
    return 0;
}

int main(int argc, char** argv) {
    return startupMain(argc, argv);
}

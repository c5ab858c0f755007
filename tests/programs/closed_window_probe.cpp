// A program for the windows' end-to-end tests: it runs in console mode
// against the stand-in back end, opens a window, waits for its user to close
// it, and then goes on using the window for a moment, as a drawing loop
// does before it notices: it draws, repaints, shows, measures and closes it
// again, and names it as a dialog's parent.
#include <iostream>

#include "gevents.h"
#include "gobjects.h"
#include "gwindow.h"
#include "platform.h"
#include "startup.h"

int Main() {
    GWindow window(300, 200);
    GRect square(10, 10, 20, 20);  // the program's own: clear() gives it back
    window.add(&square);
    GWindowEvent closed(waitForEvent(WINDOW_EVENT));
    std::cout << "closed " << (closed.getEventType() == WINDOW_CLOSED && closed.getGWindow() == window)
              << std::endl;

    window.clear();
    window.fillOval(40, 40, 30, 30);
    window.add(new GLabel("late", 50, 100));
    window.repaint();
    window.setVisible(true);
    window.setWindowTitle("Still here");
    window.requestFocus();
    std::cout << "canvas " << window.getCanvasWidth() << "x" << window.getCanvasHeight() << std::endl;
    getPlatform()->goptionpane_showMessageDialog("Done.", "Note", 1, &window);
    window.close();
    std::cout << "end" << std::endl;
    return 0;
}

int main(int argc, char** argv) {
    return startupMain(argc, argv);
}

// FiveTicks: opens a window with a few shapes, a label and a compound, moves
// a ball across it on five ticks of a timer, and ends when its window is
// closed.

#include "gevents.h"
#include "gobjects.h"
#include "gtimer.h"
#include "gwindow.h"
#include "startup.h"

namespace {

const double TICK_MILLISECONDS = 200;
const int TICKS = 5;
const double STEP = 40;

// Two crossed lines in a box, handled as one object.
GCompound* makeFlag() {
    GCompound* flag = new GCompound;
    GRect* box = new GRect(0, 0, 40, 30);
    box->setColor("DARK_GRAY");
    flag->add(box);
    flag->add(new GLine(0, 0, 40, 30));
    flag->add(new GLine(0, 30, 40, 0));
    return flag;
}

void deleteFlag(GCompound* flag) {
    while (flag->getElementCount() > 0) {
        GObject* part = flag->getElement(0);
        flag->remove(part);
        delete part;
    }
    delete flag;
}

}  // namespace

int Main() {
    GWindow window(400, 200);
    window.setWindowTitle("Five ticks");

    GRect* box = new GRect(20, 30, 60, 40);
    box->setFilled(true);
    box->setFillColor("BLUE");
    window.add(box);

    GOval* ball = new GOval(100, 100, 30, 30);
    ball->setColor("RED");
    ball->setFilled(true);
    window.add(ball);

    GLabel* label = new GLabel("Watch the ball", 20, 180);
    window.add(label);

    GCompound* flag = makeFlag();
    window.add(flag, 330, 20);

    // Drawn once on the canvas; nothing keeps it as an object.
    window.setColor("GREEN");
    window.drawLine(20, 160, 380, 160);

    GTimer timer(TICK_MILLISECONDS);
    timer.start();
    int ticks = 0;
    while (true) {
        GEvent event = waitForEvent(TIMER_EVENT | WINDOW_EVENT);
        if (event.getEventType() == TIMER_TICKED && ticks < TICKS) {
            ball->move(STEP, 0);
            if (++ticks == TICKS) {
                timer.stop();
                label->setLabel("Five ticks: close the window");
            }
        } else if (event.getEventType() == WINDOW_CLOSED) {
            break;
        }
    }

    for (GObject* shape :
         {static_cast<GObject*>(box), static_cast<GObject*>(ball), static_cast<GObject*>(label)}) {
        window.remove(shape);
        delete shape;
    }
    window.remove(flag);
    deleteFlag(flag);
    return 0;
}

int main(int argc, char** argv) {
    return startupMain(argc, argv);
}

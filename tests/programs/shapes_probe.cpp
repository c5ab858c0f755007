// A program for the shapes' end-to-end tests: it runs in console mode
// against the stand-in back end and does what its first argument names.
//   commands  builds, changes, groups and destroys one shape of each kind,
//             printing the answers of the back end's queries;
//   exit      leaves shapes alive, one in a compound, for the process's end;
//   closed    the same, then waits for a typed line until the console closes.
// It starts through the exercise's own main (ReverseFile/main.cpp).
#include <iostream>
#include <string>

#include "error.h"
#include "gobjects.h"
#include "startup.h"

namespace {

int commands() {
    auto* top = new GCompound;
    auto* rect = new GRect(2, 3, 10, 20);
    rect->setFilled(true);
    rect->setFillColor("blue");
    rect->setColor("Red");
    rect->setLineWidth(2);
    rect->setVisible(false);
    rect->setSize(30, 40);
    top->add(rect);
    auto* round = new GRoundRect(1, 2, 30, 40, 5);
    auto* relief = new G3DRect(30, 40, true);
    relief->setRaised(false);
    auto* oval = new GOval(5, 6, 30, 40);
    top->add(round);
    top->add(relief, 7, 8);
    top->add(oval);
    top->sendToBack(oval);
    oval->sendForward();
    top->sendBackward(relief);
    relief->sendToFront();
    auto* arc = new GArc(80, 60, 45, 270);
    arc->setStartAngle(30);
    arc->setSweepAngle(-90);
    arc->setFrameRectangle(1, 2, 3, 4);
    arc->setFillColor(static_cast<int>(0xFF00FF00));
    arc->rotate(90);
    std::cout << "arc bounds " << arc->getBounds() << std::endl;
    auto* line = new GLine(10, 20, 30.5, 40);
    line->setStartPoint(0, 0);
    line->setEndPoint(1234567, 0.25);
    line->scale(2, 0.5);
    auto* polygon = new GPolygon;
    polygon->addVertex(0, 0);
    polygon->addEdge(10, 0);
    polygon->addPolarEdge(10, 90);
    polygon->move(3, -4);
    auto* inner = new GCompound;
    inner->add(line);
    inner->add(polygon);
    top->add(inner);
    top->remove(round);
    delete oval;   // still listed in top
    delete inner;  // its children stay, and forget it
    top->removeAll();
    for (GObject* shape : std::initializer_list<GObject*>{rect, round, relief, arc, line, polygon, top}) {
        delete shape;
    }
    std::cout << "done" << std::endl;
    return 0;
}

void leaveShapesAlive() {
    static GCompound group;
    static GRect kept(1, 2);
    static GOval alone(3, 4);
    group.add(&kept);
    alone.setFilled(true);
}

int exitWithShapesAlive() {
    leaveShapesAlive();
    std::cout << "leaving" << std::endl;
    return 0;
}

int waitUntilClosed() {
    leaveShapesAlive();
    std::string line;
    std::getline(std::cin, line);
    return 0;
}

}  // namespace

int Main() {
    char** arguments = getArguments();
    std::string scenario = getArgumentCount() > 1 ? arguments[1] : "";
    try {
        if (scenario == "commands") return commands();
        if (scenario == "exit") return exitWithShapesAlive();
        if (scenario == "closed") return waitUntilClosed();
    } catch (const ErrorException& ex) {
        std::cout << "error " << ex.getMessage() << std::endl;
        return 1;
    }
    std::cerr << "shapes_probe: unknown scenario" << std::endl;
    return 2;
}

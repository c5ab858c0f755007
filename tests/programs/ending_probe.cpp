// Ends in the way its arguments name, for the tests of the program's end
// against fake back ends: WHAT HOW.
//   WHAT  "console": two lines of console text; "drawing": a filled
//         rectangle; "both": the two lines, then the rectangle;
//   HOW   "return" from Main, "exit" through exit(0), "exitGraphics",
//         "crash" by an uncaught error with the crash reporter on, or
//         "mark": create the file "written" in the working folder, then
//         return.
// "pause" prints console text without flushing it, then pauses; "read"
// waits for a typed line.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "console.h"
#include "error.h"
#include "gobjects.h"
#include "gwindow.h"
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

}  // namespace

int Main() {
    std::string what = getArgumentCount() > 1 ? getArguments()[1] : "";
    std::string how = getArgumentCount() > 2 ? getArguments()[2] : "";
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
    if (what == "console" || what == "both") printTwoLines();
    if (what == "drawing" || what == "both") draw();
    if (how == "mark") std::ofstream("written") << "done\n";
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

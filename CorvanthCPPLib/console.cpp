/*
 * Forwards each console setting to the platform back end through a shared handle, and keeps the
 * flag that decides whether a closed console window ends the program. A load-time constructor
 * registers the closed-window hook. That hook does nothing while the flag is off; otherwise it
 * marks the back end as closing, restores standard error, prints a banner there and exits.
 */
#include "console.h"

#include <iostream>

#include "exceptions.h"
#include "platform.h"
#include "private/consolestreambuf.h"
#include "private/eventparser.h"
#include "private/link.h"

using namespace corvanth_detail;

static constexpr PlatformHandle pp{};

// Read only by the closed-window hook; false until setConsoleExitProgramOnClose changes it.
static bool consoleExitProgramOnClose = false;

void clearConsole() {
    pp->clearConsole();
}

void setConsoleFont(const std::string& font) {
    pp->setConsoleFont(font);
}

void setConsoleLocation(int x, int y) {
    pp->setConsoleLocation(x, y);
}

void setConsoleSize(double width, double height) {
    pp->setConsoleSize(width, height);
}

void setConsoleExitProgramOnClose(bool exitOnClose) {
    consoleExitProgramOnClose = exitOnClose;
}

bool getConsoleExitProgramOnClose() {
    return consoleExitProgramOnClose;
}

void setConsolePrintExceptions(bool printExceptions) {
    // Switching this off restores the terminate handler but leaves the signal handlers installed.
    exceptions::setTopLevelExceptionHandlerEnabled(printExceptions);
}

void closeConsoleAndExit() {
    pp->exitGraphics();
}

namespace {

// The banner goes to the process's real standard error; the console that
// would show it is gone, and so is the back end, which is closing.
void consoleWindowClosed() {
    if (!consoleExitProgramOnClose) return;
    backEndIsClosing();
    restoreErrorStream();
    std::cerr << std::endl;
    std::cerr << "***" << std::endl;
    std::cerr << "*** CORVANTH C++ LIBRARY (DREVANNE VERSION)" << std::endl;
    std::cerr << "*** Prematurely exiting program because console window was closed." << std::endl;
    std::cerr << "***" << std::endl;
    std::cerr << std::endl;
    pp->exitGraphics();
}

__attribute__((constructor)) void registerConsoleWindowClosed() {
    setConsoleWindowClosedHook(consoleWindowClosed);
}

}  // namespace

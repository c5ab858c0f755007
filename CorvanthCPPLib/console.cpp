#include "console.h"

#include "exceptions.h"
#include "platform.h"

static constexpr PlatformHandle pp{};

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
    exceptions::setTopLevelExceptionHandlerEnabled(printExceptions);
}

void closeConsoleAndExit() {
    pp->exitGraphics();
}

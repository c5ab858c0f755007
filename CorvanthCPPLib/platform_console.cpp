// Platform: console settings, the ways out, event requests and the system's
// error text.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "gevents.h"
#include "platform.h"
#include "private/commandline.h"
#include "private/consolestreambuf.h"
#include "private/eventqueue.h"
#include "private/link.h"
#include "private/replies.h"

using namespace corvanth_detail;

void Platform::clearConsole() {
    CommandLine("JBEConsole.clear").sendToConsole();
}

void Platform::setConsoleFont(const std::string& font) {
    CommandLine("JBEConsole.setFont").text(font).sendToConsole();
}

void Platform::setConsoleLocation(int x, int y) {
    CommandLine("JBEConsole.setLocation").integer(x).integer(y).sendToConsole();
}

void Platform::setConsoleSize(double width, double height) {
    CommandLine("JBEConsole.setSize").real(width).real(height).sendToConsole();
}

bool Platform::isBlockedForConsoleIO() {
    return cinout_buf != nullptr && cinout_buf->isBlocked();
}

// The console text still waiting goes out first, while the back end can
// still show it.
void Platform::exitGraphics() {
    sendWaitingConsoleOutput();
    if (isBlockedForConsoleIO()) {
        terminateBackEnd();
    } else {
        // A back end that has already gone, or never ran, needs no telling.
        CommandLine("GWindow.exitGraphics").sendQuietly();
    }
    std::exit(0);
}

GEvent Platform::getNextEvent(int mask) {
    std::cout.flush();
    if (eventQueue().isEmpty()) {
        CommandLine("GEvent.getNextEvent").integer(mask).send();
        getResult(false);
        if (eventQueue().isEmpty()) return GEvent();
    }
    return eventQueue().dequeue();
}

GEvent Platform::waitForEvent(int mask) {
    std::cout.flush();
    while (eventQueue().isEmpty()) {
        CommandLine("GEvent.waitForEvent").integer(mask).send();
        getResult(false);
    }
    return eventQueue().dequeue();
}

std::string Platform::os_getLastError() {
    return std::strerror(errno);
}

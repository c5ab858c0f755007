// Platform: console settings, event requests and the system's error text.
#include <cerrno>
#include <cstring>
#include <iostream>

#include "platform.h"
#include "private/commandline.h"
#include "private/replies.h"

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

GEvent Platform::getNextEvent(int mask) {
    std::cout.flush();
    if (eventQueue.isEmpty()) {
        CommandLine("GEvent.getNextEvent").integer(mask).send();
        getResult(false);
        if (eventQueue.isEmpty()) return GEvent();
    }
    return eventQueue.dequeue();
}

GEvent Platform::waitForEvent(int mask) {
    std::cout.flush();
    while (eventQueue.isEmpty()) {
        CommandLine("GEvent.waitForEvent").integer(mask).send();
        getResult(false);
    }
    return eventQueue.dequeue();
}

std::string Platform::os_getLastError() {
    return std::strerror(errno);
}

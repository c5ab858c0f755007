#include "platform.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "error.h"
#include "gwindow.h"
#include "private/backend.h"
#include "private/commandline.h"
#include "private/idtables.h"
#include "private/replies.h"

static std::string programName;

void setProgramName(std::string name) {
    programName = name;
}

Platform* getPlatform() {
    static Platform gp;
    return &gp;
}

Platform::~Platform() = default;

namespace {

// The home directory for "~" (user empty) or "~user".
std::string homeDirectory(const std::string& user) {
    const struct passwd* entry = nullptr;
    if (user.empty()) {
        if (const char* home = std::getenv("HOME")) return home;
        entry = getpwuid(getuid());
    } else {
        entry = getpwnam(user.c_str());
    }
    if (entry == nullptr || entry->pw_dir == nullptr) error("expandPathname: No such user");
    return entry->pw_dir;
}

}  // namespace

std::string Platform::expandPathname(std::string filename) {
    if (filename.empty()) return filename;
    if (filename[0] == '~') {
        std::string::size_type end = filename.find_first_of("/\\", 1);
        if (end == std::string::npos) end = filename.size();
        filename = homeDirectory(filename.substr(1, end - 1)) + filename.substr(end);
    }
    for (char& ch : filename) {
        if (ch == '\\') ch = '/';
    }
    return filename;
}

std::string Platform::getDirectoryPathSeparator() {
    return "/";
}

std::string Platform::getSearchPathSeparator() {
    return ":";
}

void initPipe() {
    error("initPipe: the console back end is not available yet; run with NOCONSOLE=t");
}

void Platform::clearConsole() {
    CommandLine("JBEConsole.clear").send();
}

void Platform::setConsoleFont(const std::string& font) {
    CommandLine("JBEConsole.setFont").text(font).send();
}

void Platform::setConsoleLocation(int x, int y) {
    CommandLine("JBEConsole.setLocation").integer(x).integer(y).send();
}

void Platform::setConsoleSize(double width, double height) {
    CommandLine("JBEConsole.setSize").real(width).real(height).send();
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

void Platform::close(const GWindow& gw) {
    CommandLine("GWindow.close").id(gw.windowData).send();
}

void Platform::deleteGWindow(const GWindow& gw) {
    windowTable.remove(idText(gw.windowData));
    CommandLine("GWindow.delete").id(gw.windowData).send();
}

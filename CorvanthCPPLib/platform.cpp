#include "platform.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "error.h"
#include "private/backend.h"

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

namespace {

[[noreturn]] void consoleNotAvailable(const std::string& operation) {
    error(operation + ": the console back end is not available yet; run with NOCONSOLE=t");
}

}  // namespace

void scanOptions() {
    consoleNotAvailable("scanOptions");
}

void initPipe() {
    consoleNotAvailable("initPipe");
}

std::string getOption(std::string) {
    consoleNotAvailable("getOption");
}

void setConsoleProperties() {
    consoleNotAvailable("setConsoleProperties");
}

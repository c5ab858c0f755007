// Platform: path services, file-system queries and changes, the file dialog.
#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <vector>

#include "error.h"
#include "platform.h"
#include "private/commandline.h"
#include "private/systemerror.h"
#include "private/systempath.h"
#include "strlib.h"

using namespace corvanth_detail;

namespace {

// The home directory for "~" (user empty) or "~user".
std::string homeDirectory(const std::string& user) {
    const struct passwd* entry = nullptr;
    if (user.empty()) {
        if (const char* home = std::getenv("HOME")) return home;
        entry = getpwuid(getuid());
    } else if (user.find('\0') == std::string::npos) {
        // getpwnam stops at a NUL byte, so it would answer for a shorter,
        // different name; no user name holds one.
        entry = getpwnam(user.c_str());
    }
    if (entry == nullptr || entry->pw_dir == nullptr) error("expandPathname: No such user");
    return entry->pw_dir;
}

// The file type bits of the name's status, or 0 when the status call fails.
mode_t fileType(const std::string& filename, bool followLinks) {
    struct stat info;
    int result = followLinks ? stat(systemPath(filename), &info) : lstat(systemPath(filename), &info);
    return result == 0 ? (info.st_mode & S_IFMT) : 0;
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

bool Platform::fileExists(std::string filename) {
    struct stat info;
    return stat(systemPath(filename), &info) == 0;
}

bool Platform::isFile(std::string filename) {
    return fileType(filename, true) == S_IFREG;
}

bool Platform::isSymbolicLink(std::string filename) {
    return fileType(filename, false) == S_IFLNK;
}

bool Platform::isDirectory(std::string filename) {
    return fileType(filename, true) == S_IFDIR;
}

void Platform::setCurrentDirectory(std::string path) {
    if (chdir(systemPath(path)) != 0) systemError("setCurrentDirectory", errno);
}

std::string Platform::getCurrentDirectory() {
    char* text = getcwd(nullptr, 0);
    if (text == nullptr) systemError("getCurrentDirectory", errno);
    std::string path = text;
    std::free(text);
    return path;
}

void Platform::createDirectory(std::string path) {
    if (!path.empty() && path.back() == '/') path.pop_back();
    if (mkdir(systemPath(path), 0777) == 0) return;
    // The status call below may change errno, so the reason is kept first.
    int reason = errno;
    if (reason == EEXIST && isDirectory(path)) return;
    systemError("createDirectory", reason);
}

void Platform::listDirectory(std::string path, std::vector<std::string>& list) {
    if (path.empty()) path = ".";
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(systemPath(path)), closedir);
    if (dir == nullptr) error("listDirectory: Can't open " + path);
    list.clear();
    while (const struct dirent* entry = readdir(dir.get())) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") list.push_back(name);
    }
    dir.reset();
    // std::string compares its bytes as unsigned char, so all upper-case
    // ASCII letters come before the lower-case ones and bytes above 127 last.
    std::sort(list.begin(), list.end());
}

std::string Platform::openFileDialog(std::string title, std::string mode, std::string path,
                                     std::string filter) {
    if (path.empty() || path == ".") path = getCurrentDirectory();
    std::string separator = getDirectoryPathSeparator();
    if (isDirectory(path) && !endsWith(path, separator)) path += separator;
    // The back end expects the blank after every starting path, whether it
    // names a directory, a file or nothing that exists.
    path += ' ';
    return CommandLine("File.openFileDialog").text(title).text(mode).text(path).text(filter).stringValue();
}

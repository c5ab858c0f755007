// A program that uses filelib from its own static initialiser. Its object
// file comes before the library in the link, so that initialiser runs before
// any of the library's own. It prints what went wrong and exits with 1, or
// exits with 0 when every answer was right.
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include "filelib.h"

namespace {

struct EarlyAnswers {
    std::string separator;
    std::string searchSeparator;
    std::string expanded;
    std::string currentDirectory;
    bool rootIsDirectory;
    bool rootExists;
    bool rootIsFile;
};

EarlyAnswers askFilelib() {
    return {getDirectoryPathSeparator(),
            getSearchPathSeparator(),
            expandPathname("a\\b"),
            getCurrentDirectory(),
            isDirectory("/"),
            fileExists("/"),
            isFile("/")};
}

const EarlyAnswers early = askFilelib();

int failures = 0;

template <typename T>
void expect(const char* what, const T& actual, const T& expected) {
    if (actual == expected) return;
    std::cout << what << ": got " << actual << ", expected " << expected << std::endl;
    failures++;
}

}  // namespace

int main() {
    char* cwd = getcwd(nullptr, 0);
    const std::string currentDirectory = cwd;
    std::free(cwd);
    expect("getDirectoryPathSeparator", early.separator, std::string("/"));
    expect("getSearchPathSeparator", early.searchSeparator, std::string(":"));
    expect("expandPathname", early.expanded, std::string("a/b"));
    expect("getCurrentDirectory", early.currentDirectory, currentDirectory);
    expect("isDirectory", early.rootIsDirectory, true);
    expect("fileExists", early.rootExists, true);
    expect("isFile", early.rootIsFile, false);
    return failures == 0 ? 0 : 1;
}

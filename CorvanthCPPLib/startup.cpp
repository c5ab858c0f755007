/*
 * Records the command line, gives the program's path to stack traces and its root name to the
 * program, and moves into an application bundle's folder when run from one. It then runs Main
 * either directly or after reading the option file, opening the back-end pipe and installing the
 * console streams. mainWrapper runs Main on the plain streams only, and the two getters read back
 * the stored arguments.
 */
#include "startup.h"

#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include "console.h"
#include "error.h"
#include "exceptions.h"
#include "filelib.h"
#include "private/consoledefaults.h"
#include "private/consolestreambuf.h"
#include "private/link.h"
#include "private/options.h"

using namespace corvanth_detail;

int _mainFlags = 0;
std::streambuf* savein = nullptr;
std::streambuf* saveout = nullptr;
std::streambuf* saveerr = nullptr;
int argcMain = 0;
char** argvMain = nullptr;

namespace {

// A program started from inside an application bundle runs in the folder
// that holds the bundle, so that files beside the bundle are found.
void changeToBundleFolder(const std::string& path) {
    std::string::size_type index = path.find(".app/Contents/");
    if (index == std::string::npos) return;
    while (index > 0 && path[index] != '/') index--;
    if (index > 0 && chdir(path.substr(0, index).c_str()) != 0) {
        // A failed change leaves the program in the folder it was started in.
    }
}

bool plainModeRequested() {
    const char* noconsole = std::getenv("NOCONSOLE");
    return noconsole != nullptr && noconsole[0] == 't';
}

int runInConsole() {
    // The option file is read before CPPFONT is looked up, so the font may come from the file as
    // well as the environment.
    scanOptions();
    initPipe();
    installConsoleStreams();
    setConsoleProperties();
    std::string font = getOption("CPPFONT");
    if (!font.empty()) setConsoleFont(font);
    return Main();
}

}  // namespace

int startupMain(int argc, char** argv) {
    argcMain = argc;
    argvMain = argv;
    // With argc 0 there is no argv[0], so the program name comes from the empty path.
    char* executable = argc > 0 ? argv[0] : nullptr;
    exceptions::setProgramNameForStackTrace(executable);
    std::string path = executable == nullptr ? "" : executable;
    setProgramName(getRoot(getTail(path)));
    changeToBundleFolder(path);
    if (plainModeRequested()) return Main();
    return runInConsole();
}

int mainWrapper(int argc, char** argv) {
    argcMain = argc;
    argvMain = argv;
    try {
        return Main();
    } catch (const ErrorException& ex) {
        std::cerr << "Error: " << ex.getMessage() << std::endl;
        return 1;
    }
}

int getArgumentCount() {
    return argcMain;
}

char** getArguments() {
    return argvMain;
}

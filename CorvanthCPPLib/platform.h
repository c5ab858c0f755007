// Platform: the one object through which the library reaches every service
// that depends on the operating system or on the back-end process. It holds
// no data; each unit that uses it keeps the pointer from getPlatform() in a
// file-static pp, set during static initialisation.
#ifndef CORVANTH_PLATFORM_H
#define CORVANTH_PLATFORM_H

#include <string>

class Platform {
public:
    // Closes the back-end trace log when it is open. Runs once, at exit.
    virtual ~Platform();

    // True while the console waits for the back end to return a typed line.
    bool isBlockedForConsoleIO();

    // Ends the back end and then the process with status 0. Sends
    // "GWindow.exitGraphics()", or, while a console read is waiting, ends
    // the back-end process with SIGTERM. With no back end, or one that has
    // already gone, it only ends the process.
    [[noreturn]] void exitGraphics();

    // The name with a leading "~" or "~user" replaced by the home directory
    // and every backslash turned into a slash. Raises
    // "expandPathname: No such user" when no home directory is known.
    std::string expandPathname(std::string filename);

    // Always "/".
    std::string getDirectoryPathSeparator();

    // Always ":".
    std::string getSearchPathSeparator();
};

// The single Platform object, created on the first call.
Platform* getPlatform();

#endif

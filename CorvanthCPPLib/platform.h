// Platform: the one object through which the library reaches every service
// that depends on the operating system or on the back-end process. It holds
// no data; each unit that uses it keeps the pointer from getPlatform() in a
// file-static pp, set during static initialisation.
#ifndef CORVANTH_PLATFORM_H
#define CORVANTH_PLATFORM_H

#include <string>

#include "gevents.h"


class Platform {
public:
    virtual ~Platform();

    // The name with a leading "~" or "~user" replaced by the home directory
    // and every backslash turned into a slash. Raises
    // "expandPathname: No such user" when no home directory is known.
    std::string expandPathname(std::string filename);

    // Always "/".
    std::string getDirectoryPathSeparator();

    // Always ":".
    std::string getSearchPathSeparator();

    // Console settings; each sends one command and reads no reply.
    void clearConsole();
    void setConsoleFont(const std::string& font);
    void setConsoleLocation(int x, int y);
    void setConsoleSize(double width, double height);

    // Flush the standard output, then hand out the oldest queued event.
    // getNextEvent asks the back end once when none is queued and gives an
    // event that is not valid when none came; waitForEvent asks until one
    // has come. The mask goes to the back end only.
    GEvent getNextEvent(int mask);
    GEvent waitForEvent(int mask);

    // The system's message for the current errno.
    std::string os_getLastError();

    // Tell the back end to close the window, and to delete it; the second
    // also forgets the window's id, so later events find no window.
    void close(const GWindow& gw);
    void deleteGWindow(const GWindow& gw);
};

// The single Platform object, created on the first call.
Platform* getPlatform();

#endif

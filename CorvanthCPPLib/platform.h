// Platform: the one object through which the library reaches every service
// that depends on the operating system or on the back-end process. It holds
// no data; each unit that uses it keeps the pointer from getPlatform() in a
// file-static pp, set during static initialisation.
#ifndef CORVANTH_PLATFORM_H
#define CORVANTH_PLATFORM_H

#include <string>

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
};

// The single Platform object, created on the first call.
Platform* getPlatform();

#endif

// How the library hands a path name to the system. The system reads a name
// only up to its first NUL byte, so a name that holds one would reach
// another, shorter name: deleting "precious\0.bak" would delete "precious".
// Every call that passes a path to the system takes it from systemPath.
#ifndef CORVANTH_PRIVATE_SYSTEMPATH_H
#define CORVANTH_PRIVATE_SYSTEMPATH_H

#include <string>

namespace corvanth_detail {

// The name as a C string for the system. A name holding a NUL byte can't
// exist and becomes the empty name, which names no file either: a query on
// it answers false, and an open or a change fails as for a missing file.
inline const char* systemPath(const std::string& name) {
    return name.find('\0') == std::string::npos ? name.c_str() : "";
}

}  // namespace corvanth_detail

#endif

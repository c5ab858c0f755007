// File and path utilities. This part takes path names apart and builds them
// as plain text; slash and backslash both separate components. Nothing here
// looks at the file system unless its comment says so.
#ifndef CORVANTH_FILELIB_H
#define CORVANTH_FILELIB_H

#include <string>

// The name without its extension (the text before the last dot that follows
// the last separator); the whole name when there is no such dot.
std::string getRoot(std::string filename);

// The extension with its dot, or "" when the name has none.
std::string getExtension(std::string filename);

// The directory part: the text before the last separator, "" when there is
// none, and "/" when the only separator starts the name.
std::string getHead(std::string filename);

// The last component: the text after the last separator.
std::string getTail(std::string filename);

// The name with ext supplied when it has no extension. A leading "*" on ext
// forces it, replacing any extension the name has. ext carries its own dot.
std::string defaultExtension(std::string filename, std::string ext);

// A leading "~" or "~user" becomes that home directory, and every backslash
// a slash. Raises "expandPathname: No such user" for an unknown user.
std::string expandPathname(std::string filename);

// "/" on this system.
std::string getDirectoryPathSeparator();

// ":" on this system.
std::string getSearchPathSeparator();

#endif

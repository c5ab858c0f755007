// Writing a file that a viewer may be reading: the stand-in's pictures. The
// new content is written beside the file and renamed over it, so that a
// viewer never finds half of it.
#ifndef CORVANTH_STANDIN_REPLACEFILE_H
#define CORVANTH_STANDIN_REPLACEFILE_H

#include <string>

// Replaces the file at path by content. The content goes first to
// path + ".partial", which is made anew: whatever is found there (left by a
// run that was killed, or a symbolic link that someone planted to have the
// stand-in write elsewhere) is removed, never written through. False when
// the file can't be written; nothing is left at the partial path then.
bool replaceFile(const std::string& path, const std::string& content);

#endif

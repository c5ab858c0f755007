// The size of a picture file, read from the file's own header: PNG, GIF and
// JPEG are known. Only the header is read, so a large file costs no more
// than a small one.
#ifndef CORVANTH_STANDIN_IMAGESIZE_H
#define CORVANTH_STANDIN_IMAGESIZE_H

#include <string>

struct ImageSize {
    bool ok = false;
    double width = 0;
    double height = 0;
    std::string problem;  // why there is no size, when ok is false
};

// Reads the header of the file at path. A file that can't be opened, that
// is not a regular file (a pipe or a device, which could hold the reader up
// or never end), that is none of the known kinds, or whose header is cut
// short, gives no size and says why.
ImageSize readImageSize(const std::string& path);

#endif

// Reads back the pixels of a picture's embedded image: the PNG in a data URI
// that the stand-in writes for a buffered image. Only what that writer
// makes is read (8-bit RGB, rows without filters), so a test sees exactly
// the pixels the picture carries.
#ifndef CORVANTH_TESTS_PNG_PIXELS_H
#define CORVANTH_TESTS_PNG_PIXELS_H

#include <string>
#include <vector>

struct PngPixels {
    int width = 0;
    int height = 0;
    std::vector<int> pixels;  // 0xRRGGBB, row by row
    std::string problem;      // empty when the image was read
};

// The first "data:image/png;base64," image in text, decoded.
PngPixels embeddedPng(const std::string& text);

#endif

// The first bytes of PNG, GIF and JPEG files of a given size: enough for
// whatever reads a picture's size from its header, with no pixels behind.
#ifndef CORVANTH_TESTS_PICTURE_HEADERS_H
#define CORVANTH_TESTS_PICTURE_HEADERS_H

#include <string>

inline std::string bigEndian32(unsigned long value) {
    std::string bytes;
    for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((value >> shift) & 0xFF);
    return bytes;
}

// The signature and the header chunk.
inline std::string pngHeader(unsigned long width, unsigned long height) {
    return std::string("\x89PNG\r\n\x1a\n", 8) + bigEndian32(13) + "IHDR" + bigEndian32(width) +
           bigEndian32(height) + std::string("\x08\x06\x00\x00\x00", 5);
}

inline std::string gifHeader(unsigned width, unsigned height) {
    std::string bytes = "GIF89a";
    for (unsigned value : {width, height}) {
        bytes += static_cast<char>(value & 0xFF);
        bytes += static_cast<char>(value >> 8);
    }
    return bytes + std::string("\x00\x00\x00", 3);
}

// SOI, an APP0 segment to skip, then a baseline frame header.
inline std::string jpegHeader(unsigned width, unsigned height) {
    std::string bytes("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 20);
    bytes += std::string("\xFF\xC0\x00\x11\x08", 5);
    bytes += static_cast<char>(height >> 8);
    bytes += static_cast<char>(height & 0xFF);
    bytes += static_cast<char>(width >> 8);
    bytes += static_cast<char>(width & 0xFF);
    return bytes + std::string("\x03\x01\x22\x00", 4);
}

#endif

#include "imagesize.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

unsigned bigEndian16(const Bytes& data, std::size_t at) {
    return static_cast<unsigned>(data[at]) << 8 | data[at + 1];
}

unsigned long bigEndian32(const Bytes& data, std::size_t at) {
    return static_cast<unsigned long>(bigEndian16(data, at)) << 16 | bigEndian16(data, at + 2);
}

unsigned littleEndian16(const Bytes& data, std::size_t at) {
    return static_cast<unsigned>(data[at + 1]) << 8 | data[at];
}

bool startsWith(const Bytes& data, const char* magic, std::size_t length) {
    return data.size() >= length && std::memcmp(data.data(), magic, length) == 0;
}

ImageSize sized(double width, double height) {
    ImageSize size;
    size.ok = true;
    size.width = width;
    size.height = height;
    return size;
}

ImageSize failed(const std::string& problem) {
    ImageSize size;
    size.problem = problem;
    return size;
}

// The signature, then the IHDR chunk: length, type, width, height.
ImageSize pngSize(const Bytes& data) {
    if (data.size() < 24 || std::memcmp(&data[12], "IHDR", 4) != 0) return failed("damaged PNG header");
    return sized(bigEndian32(data, 16), bigEndian32(data, 20));
}

// "GIF87a" or "GIF89a", then the logical screen's width and height.
ImageSize gifSize(const Bytes& data) {
    if (data.size() < 10) return failed("damaged GIF header");
    return sized(littleEndian16(data, 6), littleEndian16(data, 8));
}

// Start-of-frame markers carry the size; every other marker segment is
// skipped by its length. DHT, JPG and DAC share the SOF range but are not
// frames.
bool isStartOfFrame(unsigned char marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

ImageSize jpegSize(const Bytes& data) {
    std::size_t at = 2;
    while (at + 4 <= data.size()) {
        if (data[at] != 0xFF) return failed("damaged JPEG header");
        unsigned char marker = data[at + 1];
        if (marker == 0xFF) {
            at++;
            continue;
        }
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) break;
        unsigned length = bigEndian16(data, at + 2);
        if (length < 2) return failed("damaged JPEG header");
        if (isStartOfFrame(marker)) {
            if (at + 9 > data.size()) break;
            return sized(bigEndian16(data, at + 7), bigEndian16(data, at + 5));
        }
        at += 2 + length;
    }
    return failed("JPEG file without a frame header");
}

bool readAll(const std::string& path, Bytes& data, std::string& problem) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0) {
        problem = std::strerror(errno);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        problem = "not a regular file";
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        problem = "can't be opened";
        return false;
    }
    data.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return true;
}

}  // namespace

ImageSize readImageSize(const std::string& path) {
    Bytes data;
    std::string problem;
    if (!readAll(path, data, problem)) return failed(problem);
    if (startsWith(data, "\x89PNG\r\n\x1a\n", 8)) return pngSize(data);
    if (startsWith(data, "GIF87a", 6) || startsWith(data, "GIF89a", 6)) return gifSize(data);
    if (startsWith(data, "\xFF\xD8", 2)) return jpegSize(data);
    return failed("not a PNG, GIF or JPEG picture");
}

#include "imagesize.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

// How far into a JPEG file its frame header is looked for: past the
// metadata and thumbnails that may come first, but not through a whole
// large file.
const off_t JPEG_SEARCH_LIMIT = 16L << 20;

// The bytes of a regular file, read on demand through a window of a few
// kilobytes, so that finding a header reads little of a large file.
class FileBytes {
public:
    FileBytes(int file, off_t length) : fd(file), size(length) {}

    // The count bytes at pos; null when the file ends first or can't be
    // read.
    const unsigned char* at(off_t pos, std::size_t count) {
        if (pos < 0 || pos + static_cast<off_t>(count) > size) return nullptr;
        if (pos < start || pos + static_cast<off_t>(count) > start + static_cast<off_t>(window.size())) {
            if (!load(pos, count)) return nullptr;
        }
        return window.data() + (pos - start);
    }

private:
    static constexpr std::size_t WINDOW = 1 << 16;
    int fd;
    off_t size;
    off_t start = 0;
    std::vector<unsigned char> window;

    bool load(off_t pos, std::size_t count) {
        window.assign(std::max(count, WINDOW), 0);
        std::size_t filled = 0;
        while (filled < window.size()) {
            ssize_t got = pread(fd, window.data() + filled, window.size() - filled, pos + filled);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            filled += static_cast<std::size_t>(got);
        }
        window.resize(filled);
        start = pos;
        return filled >= count;
    }
};

unsigned bigEndian16(const unsigned char* data) {
    return static_cast<unsigned>(data[0]) << 8 | data[1];
}

unsigned long bigEndian32(const unsigned char* data) {
    return static_cast<unsigned long>(bigEndian16(data)) << 16 | bigEndian16(data + 2);
}

unsigned littleEndian16(const unsigned char* data) {
    return static_cast<unsigned>(data[1]) << 8 | data[0];
}

bool beginsWithMagic(FileBytes& file, const char* magic, std::size_t length) {
    const unsigned char* head = file.at(0, length);
    return head != nullptr && std::memcmp(head, magic, length) == 0;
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
ImageSize pngSize(FileBytes& file) {
    const unsigned char* head = file.at(0, 24);
    if (head == nullptr || std::memcmp(head + 12, "IHDR", 4) != 0) return failed("damaged PNG header");
    return sized(bigEndian32(head + 16), bigEndian32(head + 20));
}

// "GIF87a" or "GIF89a", then the logical screen's width and height.
ImageSize gifSize(FileBytes& file) {
    const unsigned char* head = file.at(0, 10);
    if (head == nullptr) return failed("damaged GIF header");
    return sized(littleEndian16(head + 6), littleEndian16(head + 8));
}

// Start-of-frame markers carry the size; every other marker segment is
// skipped by its length. DHT, JPG and DAC share the SOF range but are not
// frames.
bool isStartOfFrame(unsigned char marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

ImageSize jpegSize(FileBytes& file) {
    off_t at = 2;
    while (at < JPEG_SEARCH_LIMIT) {
        const unsigned char* segment = file.at(at, 4);
        if (segment == nullptr) break;
        if (segment[0] != 0xFF) return failed("damaged JPEG header");
        unsigned char marker = segment[1];
        if (marker == 0xFF) {
            at++;
            continue;
        }
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) break;
        unsigned length = bigEndian16(segment + 2);
        if (length < 2) return failed("damaged JPEG header");
        if (isStartOfFrame(marker)) {
            const unsigned char* frame = file.at(at, 9);
            if (frame == nullptr) break;
            return sized(bigEndian16(frame + 7), bigEndian16(frame + 5));
        }
        at += 2 + length;
    }
    return failed("JPEG file without a frame header");
}

ImageSize sizeOf(FileBytes& file) {
    if (beginsWithMagic(file, "\x89PNG\r\n\x1a\n", 8)) return pngSize(file);
    if (beginsWithMagic(file, "GIF87a", 6) || beginsWithMagic(file, "GIF89a", 6)) return gifSize(file);
    if (beginsWithMagic(file, "\xFF\xD8", 2)) return jpegSize(file);
    return failed("not a PNG, GIF or JPEG picture");
}

}  // namespace

ImageSize readImageSize(const std::string& path) {
    // Opened without waiting, so that a pipe with no writer can't hold the
    // stand-in up; only a regular file is read.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return failed(std::strerror(errno));
    struct stat info;
    ImageSize size;
    if (fstat(fd, &info) != 0) {
        size = failed(std::strerror(errno));
    } else if (!S_ISREG(info.st_mode)) {
        size = failed("not a regular file");
    } else {
        FileBytes file(fd, info.st_size);
        size = sizeOf(file);
    }
    close(fd);
    return size;
}

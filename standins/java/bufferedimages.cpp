/*
 * Keeps a program's buffered images by id, each with its pixels in rows as ints of red, green and
 * blue bytes, a background colour, and an SVG image element cached in encoded. An operation that
 * changes pixels clears that cache, but only when some pixel actually changed, and svgOfPixels
 * rebuilds it as a base64 PNG on its next call. Sizes are clamped to zero and checked against
 * MAX_SIDE and MAX_PIXELS before pixels are allocated. Images are saved to and loaded from binary
 * PPM files, the reading bounded by a header limit and the pixel count the header announces.
 */
#include "bufferedimages.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fstream>

#include <zlib.h>

namespace {

// A negative width or height becomes 0, giving an image of no pixels rather than a fault.
int clampToZero(int size) {
    return std::max(size, 0);
}

// Both sides are checked before their product, so the product is only taken for sides within
// MAX_SIDE.
bool fits(long width, long height) {
    return width <= BufferedImages::MAX_SIDE && height <= BufferedImages::MAX_SIDE &&
           width * height <= BufferedImages::MAX_PIXELS;
}

// Throws CommandFault before anything is allocated, so an oversized request leaves every image as
// it was.
void checkSize(int width, int height) {
    if (!fits(width, height)) {
        throw CommandFault("an image of " + std::to_string(width) + " by " + std::to_string(height) +
                           " pixels is more than the stand-in holds");
    }
}

std::vector<int> blank(int width, int height, int rgb) {
    // Multiplied in size_t, so the count can't overflow an int.
    return std::vector<int>(static_cast<std::size_t>(width) * height, rgb);
}

// Paints the pixel; true when that changed its colour.
bool paint(int& pixel, int rgb) {
    bool changed = pixel != rgb;
    pixel = rgb;
    return changed;
}

// Gives the image its new size and pixels. Its drawing is kept when they
// are what it had: a program may paint an image the same way again.
void replacePixels(BufferedImage& image, int width, int height, std::vector<int> pixels) {
    // Comparing the pixels too means a repaint with the same contents keeps the cached drawing;
    // any difference clears it so svgOfPixels encodes again.
    if (width == image.width && height == image.height && pixels == image.pixels) return;
    image.width = width;
    image.height = height;
    image.pixels = std::move(pixels);
    image.encoded.clear();
}

// The longest PPM header read: the magic, three numbers and any comments.
const std::size_t HEADER_LIMIT = 4096;

// Space, and tab through carriage return: tab, line feed, vertical tab, form feed and carriage
// return.
bool isBlank(unsigned char ch) {
    return ch == ' ' || (ch >= '\t' && ch <= '\r');
}

// The next number of a PPM header, after blanks and comments, read from
// header[at]; at is left after it.
bool readHeaderNumber(const std::string& header, std::size_t& at, long& number) {
    // Blanks and comments may alternate; a comment runs from # to the line end, and that newline
    // is then skipped as a blank.
    while (at < header.size() && (isBlank(header[at]) || header[at] == '#')) {
        if (header[at] == '#') {
            while (at < header.size() && header[at] != '\n') at++;
        } else {
            at++;
        }
    }
    std::size_t digits = at;
    number = 0;
    // At most 9 digits are read, keeping the number within a long; a tenth digit makes the check
    // below fail, so a longer number is refused rather than cut short.
    while (at < header.size() && header[at] >= '0' && header[at] <= '9' && at - digits < 9) {
        number = number * 10 + (header[at++] - '0');
    }
    // True only with at least one digit and no digit straight after the ones read.
    return at > digits && (at == header.size() || !(header[at] >= '0' && header[at] <= '9'));
}

// Up to count bytes from the file at pos.
std::string readAt(int fd, off_t pos, std::size_t count) {
    std::string bytes(count, '\0');
    std::size_t filled = 0;
    while (filled < count) {
        // pread leaves the file offset alone and reads at pos plus what is already filled, so
        // short reads just continue.
        ssize_t got = pread(fd, &bytes[filled], count - filled, pos + static_cast<off_t>(filled));
        if (got < 0 && errno == EINTR) continue;
        // End of file or an error stops the reading, and the caller gets fewer bytes than it asked
        // for.
        if (got <= 0) break;
        filled += static_cast<std::size_t>(got);
    }
    bytes.resize(filled);
    return bytes;
}

// The pixels of a binary PPM file, which is read no further than its header
// and the pixels that it announces, MAX_PIXELS at most.
bool readPpm(int fd, const std::string& filename, long& width, long& height, std::vector<int>& pixels,
             std::string& why) {
    std::string header = readAt(fd, 0, HEADER_LIMIT);
    std::size_t at = 2;
    long maxValue = 0;
    // The header must be P6, a blank, width, height and a maximum of exactly 255, then one blank,
    // all within HEADER_LIMIT bytes, with sides that fit. For "P6 2 1 255\n" at ends on the line
    // break at index 10, and the 6 pixel bytes are read from index 11.
    bool known = header.compare(0, 2, "P6") == 0 && header.size() > 2 && isBlank(header[2]) &&
                 readHeaderNumber(header, at, width) && readHeaderNumber(header, at, height) &&
                 readHeaderNumber(header, at, maxValue) && maxValue == 255 && at < header.size() &&
                 isBlank(header[at]) && fits(width, height);
    if (!known) {
        why = "load: " + filename + " is not an image the stand-in reads (binary PPM of at most " +
              std::to_string(BufferedImages::MAX_PIXELS) + " pixels, " +
              std::to_string(BufferedImages::MAX_SIDE) + " on a side)";
        return false;
    }
    std::size_t count = static_cast<std::size_t>(width * height);
    std::string bytes = readAt(fd, static_cast<off_t>(at + 1), 3 * count);
    // A file shorter than its announced pixels is refused; any bytes past them are never read.
    if (bytes.size() < 3 * count) {
        why = "load: " + filename + " ends before its last pixel";
        return false;
    }
    pixels.resize(count);
    for (std::size_t i = 0; i < count; i++) {
        const unsigned char* rgb = reinterpret_cast<const unsigned char*>(&bytes[3 * i]);
        // Red, green and blue bytes become one int, red highest.
        pixels[i] = (rgb[0] << 16) | (rgb[1] << 8) | rgb[2];
    }
    return true;
}

void appendBigEndian(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

// One PNG chunk: its length, its type, its data and the CRC of type and data.
void appendChunk(std::string& png, const char* type, const std::string& data) {
    appendBigEndian(png, static_cast<std::uint32_t>(data.size()));
    // The CRC starts at the type and leaves the length out, so typed marks where the type begins.
    std::size_t typed = png.size();
    png += type;
    png += data;
    appendBigEndian(png, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(&png[typed]),
                                                          static_cast<uInt>(png.size() - typed))));
}

// The image's rows as PNG takes them: each a filter byte (0, none) and the
// pixels' red, green and blue bytes.
std::string rowsOf(const BufferedImage& image) {
    std::size_t width = static_cast<std::size_t>(image.width);
    // Each row takes 1 + 3 * width bytes, so a 2 by 2 image takes 14.
    std::string rows(static_cast<std::size_t>(image.height) * (1 + 3 * width), '\0');
    char* out = &rows[0];
    for (std::size_t at = 0; at < image.pixels.size(); at++) {
        // The filter byte goes in before the first pixel of each row.
        if (at % width == 0) *out++ = '\0';
        int rgb = image.pixels[at];
        *out++ = static_cast<char>((rgb >> 16) & 0xFF);
        *out++ = static_cast<char>((rgb >> 8) & 0xFF);
        *out++ = static_cast<char>(rgb & 0xFF);
    }
    return rows;
}

// The image as an 8-bit RGB PNG. Its rows are compressed at zlib's fastest
// level: an image that a program animates is encoded again for each of its
// pictures, and an image's flat areas shrink as well that way.
std::string pngOf(const BufferedImage& image) {
    std::string rows = rowsOf(image);
    // compressBound gives the most compress2 can write; compress2 sets size to what it wrote, and
    // the string is cut to that.
    uLongf size = compressBound(static_cast<uLong>(rows.size()));
    std::string packed(size, '\0');
    compress2(reinterpret_cast<Bytef*>(&packed[0]), &size, reinterpret_cast<const Bytef*>(rows.data()),
              static_cast<uLong>(rows.size()), Z_BEST_SPEED);
    packed.resize(size);

    std::string header;
    appendBigEndian(header, static_cast<std::uint32_t>(image.width));
    appendBigEndian(header, static_cast<std::uint32_t>(image.height));
    header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter, no interlace
    std::string png = "\x89PNG\r\n\x1a\n";
    png.reserve(packed.size() + 64);
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", packed);
    appendChunk(png, "IEND", "");
    return png;
}

void appendBase64(std::string& out, const std::string& bytes) {
    static const char DIGITS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::size_t at = out.size();
    // Four digits for each three bytes, a partial group counting as whole: 4 bytes give 8 digits.
    out.resize(at + (bytes.size() + 2) / 3 * 4);
    for (std::size_t from = 0; from < bytes.size(); from += 3) {
        std::size_t count = std::min<std::size_t>(3, bytes.size() - from);
        std::uint32_t group = 0;
        for (std::size_t k = 0; k < 3; k++) {
            // A short last group is padded with zero bytes.
            group = group << 8 | (k < count ? static_cast<unsigned char>(bytes[from + k]) : 0);
        }
        for (std::size_t k = 0; k < 4; k++)
            out[at++] = k <= count ? DIGITS[(group >> (18 - 6 * k)) & 0x3F] : '=';
    }
}

}  // namespace

std::string sizeText(const BufferedImage& image) {
    return "GDimension(" + std::to_string(image.width) + ", " + std::to_string(image.height) + ")";
}

void BufferedImages::create(const std::string& id, int x, int y, int width, int height, int rgb) {
    width = clampToZero(width);
    height = clampToZero(height);
    checkSize(width, height);
    BufferedImage created;
    created.x = x;
    created.y = y;
    created.width = width;
    created.height = height;
    created.background = rgb;
    created.pixels = blank(width, height, rgb);
    // An image already under the id is replaced whole, its cache included.
    images[id] = std::move(created);
}

BufferedImage& BufferedImages::image(const std::string& id) {
    auto found = images.find(id);
    // An unknown id is a CommandFault for every operation that goes through image(); find answers
    // null instead.
    if (found == images.end()) throw CommandFault("no buffered image has the id " + id);
    return found->second;
}

const BufferedImage* BufferedImages::find(const std::string& id) const {
    auto found = images.find(id);
    return found == images.end() ? nullptr : &found->second;
}

void BufferedImages::forget(const std::string& id) {
    images.erase(id);
}

void BufferedImages::fill(const std::string& id, int rgb) {
    BufferedImage& target = image(id);
    bool changed = false;
    // paint comes before the ||, so every pixel is painted even after a change has been seen.
    for (int& pixel : target.pixels) changed = paint(pixel, rgb) || changed;
    if (changed) target.encoded.clear();
}

void BufferedImages::fillRegion(const std::string& id, int x, int y, int width, int height, int rgb) {
    BufferedImage& target = image(id);
    // Clipped to the image and worked out in long, so x + width can't overflow an int. x = -3 and
    // width 10 on an image 5 wide paints columns 0 to 4; a negative width or height paints
    // nothing.
    long left = std::max(x, 0);
    long top = std::max(y, 0);
    long right = std::min(static_cast<long>(x) + width, static_cast<long>(target.width));
    long bottom = std::min(static_cast<long>(y) + height, static_cast<long>(target.height));
    bool changed = false;
    for (long py = top; py < bottom; py++) {
        for (long px = left; px < right; px++)
            changed = paint(target.at(static_cast<int>(px), static_cast<int>(py)), rgb) || changed;
    }
    if (changed) target.encoded.clear();
}

void BufferedImages::setRGB(const std::string& id, int px, int py, int rgb) {
    BufferedImage& target = image(id);
    // A pixel outside the image is ignored.
    if (target.contains(px, py) && paint(target.at(px, py), rgb)) target.encoded.clear();
}

void BufferedImages::resize(const std::string& id, int width, int height, bool retain) {
    BufferedImage& target = image(id);
    width = clampToZero(width);
    height = clampToZero(height);
    checkSize(width, height);
    std::vector<int> pixels = blank(width, height, target.background);
    // With retain, the overlap at the top left is copied and new room takes the background;
    // without it, every pixel takes the background.
    if (retain) {
        for (int py = 0; py < std::min(height, target.height); py++) {
            for (int px = 0; px < std::min(width, target.width); px++)
                pixels[static_cast<std::size_t>(py) * width + px] = target.at(px, py);
        }
    }
    replacePixels(target, width, height, std::move(pixels));
}

std::string BufferedImages::scale(const std::string& source, const std::string& target, int width,
                                  int height) {
    BufferedImage& original = image(source);
    // Source and target may be the same image: the new pixels are gathered apart before
    // replacePixels changes it.
    BufferedImage& scaled = image(target);
    width = clampToZero(width);
    height = clampToZero(height);
    checkSize(width, height);
    std::vector<int> pixels = blank(width, height, scaled.background);
    // An empty source leaves the target all its own background.
    if (original.width > 0 && original.height > 0) {
        for (int py = 0; py < height; py++) {
            for (int px = 0; px < width; px++) {
                // Nearest neighbour, rounded down: scaling a width of 4 to 8, target column 5
                // takes source column 2.
                int fromX = static_cast<int>(static_cast<long>(px) * original.width / width);
                int fromY = static_cast<int>(static_cast<long>(py) * original.height / height);
                pixels[static_cast<std::size_t>(py) * width + px] = original.at(fromX, fromY);
            }
        }
    }
    replacePixels(scaled, width, height, std::move(pixels));
    return sizeText(scaled);
}

std::string BufferedImages::save(const std::string& id, const std::string& filename) {
    BufferedImage& saved = image(id);
    std::ofstream file(filename, std::ios::binary);
    // Failures come back as the reply text rather than as a fault.
    if (!file) return "save: can't write " + filename;
    file << "P6\n" << saved.width << ' ' << saved.height << "\n255\n";
    for (int rgb : saved.pixels) {
        file.put(static_cast<char>((rgb >> 16) & 0xFF));
        file.put(static_cast<char>((rgb >> 8) & 0xFF));
        file.put(static_cast<char>(rgb & 0xFF));
    }
    // Closing flushes the file, so the check after it also catches a write that failed late.
    file.close();
    if (!file) return "save: can't write " + filename;
    return "ok";
}

bool BufferedImages::load(const std::string& id, const std::string& filename, std::string& why) {
    BufferedImage& target = image(id);
    // Opened without waiting, so that a pipe with no writer can't hold the
    // stand-in up; only a regular file is read, never a device without end.
    int fd = open(filename.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        why = "load: can't read " + filename;
        return false;
    }
    struct stat info;
    long width = 0;
    long height = 0;
    std::vector<int> pixels;
    bool read = false;
    // A directory, pipe or device is refused here, after the open that doesn't wait.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        why = "load: " + filename + " is not a regular file";
    } else {
        read = readPpm(fd, filename, width, height, pixels, why);
    }
    // Once open, the file is closed on every path.
    close(fd);
    // On any failure the image keeps its pixels and why says what went wrong.
    if (!read) return false;
    // The sides fit an int, since fits bounded them.
    replacePixels(target, static_cast<int>(width), static_cast<int>(height), std::move(pixels));
    return true;
}

const std::string& svgOfPixels(const BufferedImage& image) {
    static const std::string nothing;
    // An image with no pixels draws nothing: the shared empty string comes back.
    if (image.width == 0 || image.height == 0) return nothing;
    // Filled on first need and kept until a change clears it; it is written through a const
    // reference.
    if (image.encoded.empty()) {
        std::string out = "<image width=\"" + std::to_string(image.width) + "\" height=\"" +
                          std::to_string(image.height) +
                          "\" style=\"image-rendering:pixelated\" href=\"data:image/png;base64,";
        appendBase64(out, pngOf(image));
        out += "\"/>";
        image.encoded = std::move(out);
    }
    // The reference stays valid until the image changes or is forgotten.
    return image.encoded;
}

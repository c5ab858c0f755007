/*
 * Finds the first base64 PNG data URI in a text, decodes it, walks its chunks checking each CRC
 * with zlib, takes width and height from IHDR, joins every IDAT's data, inflates it and turns each
 * unfiltered row into 0xRRGGBB ints. Any departure from that narrow format returns a PngPixels
 * built by failed, with only problem set, so width and height stay 0 and pixels empty.
 */
#include "png_pixels.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>

namespace {

// Base64 digits from text[at] on, up to the first character that is none.
std::string fromBase64(const std::string& text, std::size_t at) {
    const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    int value[256];
    std::fill(value, value + 256, -1);
    for (int k = 0; k < 64; k++) value[static_cast<unsigned char>(digits[k])] = k;
    std::string bytes;
    std::uint32_t group = 0;
    int bits = 0;
    // Decoding stops at the first character outside the alphabet, so "=" padding, a closing quote
    // or the end of the text ends the data.
    for (; at < text.size() && value[static_cast<unsigned char>(text[at])] >= 0; at++) {
        group = group << 6 | static_cast<std::uint32_t>(value[static_cast<unsigned char>(text[at])]);
        bits += 6;
        // Each digit shifts 6 bits into group; once 8 or more wait, the top 8 of them become the
        // next byte, so four digits (24 bits) give three bytes and fewer than 8 leftover bits at
        // the end are dropped.
        if (bits >= 8) {
            bits -= 8;
            bytes += static_cast<char>((group >> bits) & 0xFF);
        }
    }
    return bytes;
}

// Every caller first checks that the four bytes from at exist.
std::uint32_t bigEndian(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t k = 0; k < 4; k++) value = value << 8 | static_cast<unsigned char>(bytes[at + k]);
    return value;
}

PngPixels failed(const std::string& problem) {
    PngPixels none;
    none.problem = problem;
    return none;
}

}  // namespace

PngPixels embeddedPng(const std::string& text) {
    const std::string prefix = "data:image/png;base64,";
    std::size_t start = text.find(prefix);
    if (start == std::string::npos) return failed("no embedded PNG");
    std::string png = fromBase64(text, start + prefix.size());
    if (png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return failed("no PNG signature");
    PngPixels image;
    std::string packed;
    // A chunk is 4 length bytes, 4 type bytes, length data bytes and a 4-byte CRC, hence the 12; a
    // tail shorter than 12 bytes ends the walk as if IEND had been seen.
    for (std::size_t at = 8; at + 12 <= png.size();) {
        std::uint32_t length = bigEndian(png, at);
        std::string type = png.substr(at + 4, 4);
        if (at + 12 + length > png.size()) return failed("a chunk runs past the end");
        std::string data = png.substr(at + 8, length);
        std::string typed = png.substr(at + 4, 4 + length);
        // The CRC covers type and data together, which is why typed starts at at + 4 and spans 4 +
        // length bytes.
        if (crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size())) !=
            bigEndian(png, at + 8 + length))
            return failed("bad CRC in " + type);
        if (type == "IHDR") {
            if (data.size() != 13 || data.compare(8, 5, std::string("\x08\x02\x00\x00\x00", 5)) != 0)
                return failed("not 8-bit RGB without interlace");
            image.width = static_cast<int>(bigEndian(data, 0));
            image.height = static_cast<int>(bigEndian(data, 4));
        }
        // Image data may be split over several IDAT chunks, so their payloads are joined before
        // inflating.
        if (type == "IDAT") packed += data;
        if (type == "IEND") break;
        at += 12 + length;
    }
    // Each row is one filter byte plus three bytes per pixel; e.g. a 2x2 image needs 7 bytes a
    // row, 14 in all, and uncompress must produce exactly that many.
    std::size_t rowSize = 1 + 3 * static_cast<std::size_t>(image.width);
    uLongf size = static_cast<uLongf>(rowSize * image.height);
    std::string rows(size, '\0');
    if (uncompress(reinterpret_cast<Bytef*>(&rows[0]), &size, reinterpret_cast<const Bytef*>(packed.data()),
                   static_cast<uLong>(packed.size())) != Z_OK ||
        size != rows.size())
        return failed("the rows don't inflate to the image's size");
    image.pixels.reserve(static_cast<std::size_t>(image.width) * image.height);
    for (std::size_t row = 0; row < static_cast<std::size_t>(image.height); row++) {
        const unsigned char* at = reinterpret_cast<const unsigned char*>(rows.data()) + row * rowSize;
        // Only filter type 0 is accepted, so every byte after it is a colour value as stored.
        if (at[0] != 0) return failed("a row with a filter");
        for (int x = 0; x < image.width; x++) {
            // Packs red, green and blue into one int; e.g. bytes 0x12 0x34 0x56 give 0x123456.
            image.pixels.push_back(at[1 + 3 * x] << 16 | at[2 + 3 * x] << 8 | at[3 + 3 * x]);
        }
    }
    return image;
}

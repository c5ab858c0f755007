// The stand-in's buffered images: pictures of whole pixels that the program
// creates, paints, resizes, scales, saves and loads. Each one is kept under
// the id the library gave it, with its place, its size and its pixels, so
// that what the stand-in answers and shows matches what the program sent.
// Files are written and read as binary PPM ("P6"), which needs no library.
#ifndef CORVANTH_STANDIN_BUFFEREDIMAGES_H
#define CORVANTH_STANDIN_BUFFEREDIMAGES_H

#include <map>
#include <string>
#include <vector>

#include "interactors.h"

struct BufferedImage {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int background = 0;       // the colour of new pixels, 0xRRGGBB
    std::vector<int> pixels;  // row by row, width * height of them
    // The image as svgOfPixels draws it, kept from one picture to the next
    // while the pixels and the size stay as they are, since encoding a large
    // image costs far more than writing a picture; "" until it is drawn.
    // BufferedImages forgets it whenever it changes the pixels or the size.
    mutable std::string encoded;

    int& at(int px, int py) { return pixels[static_cast<std::size_t>(py) * width + px]; }
    bool contains(int px, int py) const { return px >= 0 && py >= 0 && px < width && py < height; }
};

class BufferedImages {
public:
    // The largest number of pixels one image may hold, and the longest
    // side; a bigger one is a CommandFault rather than a stand-in that eats
    // the machine's memory, or that walks an image of no pixels row by row.
    static constexpr long MAX_PIXELS = 1L << 22;
    static constexpr int MAX_SIDE = 1 << 14;

    // Sizes below zero count as zero. An id already in use names the new
    // image from now on.
    void create(const std::string& id, int x, int y, int width, int height, int rgb);

    // Every operation below raises CommandFault when id names no image.
    void fill(const std::string& id, int rgb);
    // Pixels outside the image are left out.
    void fillRegion(const std::string& id, int x, int y, int width, int height, int rgb);
    void setRGB(const std::string& id, int px, int py, int rgb);
    // retain keeps the pixels that still fit; new pixels, and all of them
    // without retain, take the image's creation colour.
    void resize(const std::string& id, int width, int height, bool retain);
    // target becomes source drawn at width by height, nearest pixel first.
    // Returns the new size as "GDimension(width, height)".
    std::string scale(const std::string& source, const std::string& target, int width, int height);

    // Writes the image to the file; returns "ok", or the reason it failed.
    std::string save(const std::string& id, const std::string& filename);
    // Replaces the image's size and pixels by those in the file; its place
    // stays. Only a regular file is read (never a pipe or a device), and no
    // further than a header and MAX_PIXELS pixels, MAX_SIDE on either side. A file that can't be read
    // as such an image gives false, with the reason in why, and leaves the
    // image as it was.
    bool load(const std::string& id, const std::string& filename, std::string& why);

    // The image, or null when id names none.
    const BufferedImage* find(const std::string& id) const;

    // Forgets the image, if there is one.
    void forget(const std::string& id);

private:
    std::map<std::string, BufferedImage> images;

    BufferedImage& image(const std::string& id);
};

// "GDimension(width, height)" of the image.
std::string sizeText(const BufferedImage& image);

// The image's pixels as one SVG image element in its own coordinates: a PNG
// in a data URI. An image without pixels draws nothing and costs nothing.
// The element is worked out once for the pixels and size the image has,
// and kept in it until they change: the text returned is that copy itself,
// for the picture to take without another.
const std::string& svgOfPixels(const BufferedImage& image);

#endif

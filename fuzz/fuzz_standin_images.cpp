// The stand-in back end's picture readers on any file: the header reader
// that sizes a GImage, and the loader of buffered images. Each either
// answers, with a size it read from the file, or says why it can't; a
// failed load leaves the image as it was, and a loaded one holds exactly
// the pixels its header announced, within the stand-in's limit.
//
// The input is the file's content.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "bufferedimages.h"
#include "imagesize.h"
#include "oracle.h"
#include "support/scratch_folder.h"

namespace {

// The file goes, with its folder, when the process exits.
const std::string& scratchFile() {
    static const ScratchFolder folder("fuzz-standin-image");
    static const std::string path = folder.file("image");
    return path;
}

void writeFile(const std::string& bytes) {
    int fd = open(scratchFile().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    bool written = fd >= 0 && write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    require(written && close(fd) == 0, "the harness writes its scratch file", scratchFile());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    writeFile(bytes);

    ImageSize image = readImageSize(scratchFile());
    if (image.ok) {
        require(image.problem.empty() && image.width >= 0 && image.height >= 0 &&
                    image.width < 4294967296.0 && image.height < 4294967296.0,
                "a size is read from the header", bytes);
    } else {
        require(!image.problem.empty(), "a file with no size says why", bytes);
    }

    BufferedImages images;
    images.create("img", 1, 2, 2, 3, 0x123456);
    std::string why;
    if (images.load("img", scratchFile(), why)) {
        const BufferedImage& loaded = *images.find("img");
        require(loaded.width >= 0 && loaded.height >= 0 &&
                    static_cast<long>(loaded.width) * loaded.height <= BufferedImages::MAX_PIXELS &&
                    loaded.pixels.size() == static_cast<std::size_t>(loaded.width) * loaded.height &&
                    loaded.x == 1 && loaded.y == 2,
                "a loaded image holds the pixels its header announced, in its place", bytes);
        require(bytes.size() >= 3 * loaded.pixels.size(), "every pixel comes from the file", bytes);
    } else {
        const BufferedImage& kept = *images.find("img");
        require(!why.empty() && kept.width == 2 && kept.height == 3 && kept.pixels.size() == 6 &&
                    kept.pixels[0] == 0x123456,
                "a failed load says why and leaves the image as it was", bytes + " -> " + why);
    }
    return 0;
}

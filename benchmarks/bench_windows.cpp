// The costs of keeping windows up to date: a timer tick that moves every
// shape of a window, the stand-in's pictures rewritten and repainted, and
// compounds added into a deep nest; each measured on its own against a
// reference that does the same work.
//
// Moves: the library's cost of moving 10,000 rectangles, one setLocation
// command each, sent to a reader that discards them over a socket, as a
// started back end reads its commands; against writing the same lines,
// formatted with snprintf, through a stdio buffer to the same kind of
// reader, and (reference_write_per_line) with one write each, as the library
// sends each line as it is made. Items are commands.
//
// PictureRewrite: the stand-in's cost of rewriting a window's picture after
// one of its N objects moved, for N from 1,000 to 100,000, against
// formatting the same bytes with snprintf and writing them to a file that is
// renamed into place the same way. Items are objects, so the time per object
// shows how the cost grows.
//
// ImageRepaints: the stand-in's cost of eleven repaints (GWindow.repaint) of
// a window that shows a 2048 by 2048 image of noise and an 8 by 4
// rectangle, one pixel of the image painted before the first: the first
// makes the picture and writes its file as the stand-in writes it, beside
// its place and renamed over it, and the ten after it find the window
// unchanged. Against encoding that image once with zlib and writing the same
// picture's bytes eleven times the same way, and (reference_one_repaint)
// against the stand-in's own single repaint after the paint: a repaint of a
// window that did not change writes nothing, so eleven repaints cost about
// as much as one.
//
// DeepAdds: the stand-in's cost of adding a compound that holds a rectangle,
// again and again, into one of the ten innermost compounds of a nest
// 100,000 deep, against the same adds into ten compounds that stand alone:
// an add that must not put a compound inside itself walks only the smaller
// side, here the added compound's one child, so it costs the same at any
// depth. Items are adds.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <zlib.h>

#include "bufferedimages.h"
#include "display.h"
#include "gobjects.h"
#include "private/link.h"
#include "scene.h"

using namespace corvanth_detail;

namespace {

const int SHAPES = 10000;

class Workspace {
public:
    Workspace() {
        char pattern[] = "/tmp/bench-windows-XXXXXX";
        if (mkdtemp(pattern) == nullptr) std::abort();
        dir = pattern;
    }
    ~Workspace() {
        if (std::system(("rm -rf '" + dir + "'").c_str()) != 0) {
            // A folder left in /tmp harms nothing.
        }
    }
    std::string dir;
};

const Workspace& workspace() {
    static Workspace space;
    return space;
}

// A socket whose reader, a child process, reads everything and discards
// it: the kind of channel on which a started back end takes its commands.
class DiscardingReader {
public:
    DiscardingReader() {
        int ends[2];
        if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) std::abort();
        child = fork();
        if (child == 0) {
            close(ends[1]);
            char buffer[65536];
            while (read(ends[0], buffer, sizeof buffer) > 0) {
            }
            _exit(0);
        }
        close(ends[0]);
        writeEnd = ends[1];
    }
    ~DiscardingReader() {
        close(writeEnd);
        waitpid(child, nullptr, 0);
    }
    DiscardingReader(const DiscardingReader&) = delete;
    DiscardingReader& operator=(const DiscardingReader&) = delete;

    int writeEnd;

private:
    pid_t child;
};

// Where the rectangles stand: a grid of 100 columns.
double columnOf(int i) {
    return i % 100 * 10;
}
double rowOf(int i) {
    return i / 100 * 6;
}

void BM_Moves_corvanth(benchmark::State& state) {
    DiscardingReader reader;
    connectLink(-1, reader.writeEnd);
    std::vector<GRect*> shapes;
    for (int i = 0; i < SHAPES; i++) shapes.push_back(new GRect(columnOf(i), rowOf(i), 8, 4));
    double step = 1;
    for (auto _ : state) {
        for (GRect* shape : shapes) shape->move(step, 0);
        step = -step;
    }
    for (GRect* shape : shapes) delete shape;
    disconnectLink();
    state.SetItemsProcessed(state.iterations() * SHAPES);
}

// The same lines, each formatted with snprintf into a stdio buffer that is
// written out whenever it fills.
void BM_Moves_reference(benchmark::State& state) {
    DiscardingReader reader;
    FILE* out = fdopen(dup(reader.writeEnd), "w");
    if (out == nullptr) std::abort();
    std::vector<double> objects(SHAPES);  // their addresses stand for the shapes' ids
    double step = 1;
    int x = 0;
    for (auto _ : state) {
        for (int i = 0; i < SHAPES; i++) {
            std::fprintf(out, "GObject.setLocation(\"%p\", %g, %g)\n", static_cast<void*>(&objects[i]),
                         columnOf(i) + (x + step), rowOf(i));
        }
        x = step > 0 ? 1 : 0;
        step = -step;
    }
    std::fclose(out);
    state.SetItemsProcessed(state.iterations() * SHAPES);
}

// The same lines, each formatted with snprintf and written with one write.
void BM_Moves_writePerLine(benchmark::State& state) {
    DiscardingReader reader;
    std::vector<double> objects(SHAPES);
    double step = 1;
    int x = 0;
    char line[128];
    for (auto _ : state) {
        for (int i = 0; i < SHAPES; i++) {
            int length = std::snprintf(line, sizeof line, "GObject.setLocation(\"%p\", %g, %g)\n",
                                       static_cast<void*>(&objects[i]), columnOf(i) + (x + step), rowOf(i));
            if (write(reader.writeEnd, line, static_cast<std::size_t>(length)) != length) std::abort();
        }
        x = step > 0 ? 1 : 0;
        step = -step;
    }
    state.SetItemsProcessed(state.iterations() * SHAPES);
}

// A stand-in screen holding one window of n rectangles.
struct PictureScene {
    explicit PictureScene(int n) : display(console, "bench", controls) {
        Scene& scene = display.scene();
        scene.createCompound("0xtop");
        scene.createWindow("0xw", 1000, 600, "0xtop");
        scene.setWindowVisible("0xw", true);
        for (int i = 0; i < n; i++) {
            std::string id = "0x" + std::to_string(i);
            scene.createRect(id, 8, 4);
            scene.setLocation(id, i % 100 * 10, i / 100 % 100 * 6);
            scene.add("0xtop", id);
        }
        display.showChanges();
    }
    Console console;
    Interactors controls;
    Display display;
};

void BM_PictureRewrite_corvanth(benchmark::State& state) {
    setenv("CORVANTH_JAVA_PICTURES", workspace().dir.c_str(), 1);
    setenv("CORVANTH_JAVA_CONSOLE", "/dev/null", 1);
    PictureScene picture(static_cast<int>(state.range(0)));
    int x = 0;
    for (auto _ : state) {
        picture.display.scene().setLocation("0x0", ++x % 2, 0);
        picture.display.showChanges();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The picture of a window of n rectangles, formatted with snprintf: the
// bytes that the stand-in writes for the same scene (checked before the
// reference runs). The first rectangle stands firstX to the right.
std::string formattedPicture(int n, int firstX) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    char line[256];
    std::snprintf(
        line, sizeof line,
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%g\" height=\"%g\" viewBox=\"0 0 %g %g\">\n"
        "<title></title>\n<rect width=\"100%%\" height=\"100%%\" fill=\"#FFFFFF\"/>\n"
        "<g transform=\"translate(%g %g)\">",
        1000.0, 600.0, 1000.0, 600.0, 0.0, 0.0);
    out += line;
    for (int i = 0; i < n; i++) {
        std::snprintf(line, sizeof line,
                      "<g transform=\"translate(%g %g)\"><rect width=\"%g\" height=\"%g\" stroke=\"#000000\""
                      " stroke-width=\"%g\" fill=\"none\"/></g>\n",
                      i % 100 * 10.0 + (i == 0 ? firstX : 0), i / 100 % 100 * 6.0, 8.0, 4.0, 1.0);
        out += line;
    }
    out += "</g>\n</svg>\n";
    return out;
}

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void BM_PictureRewrite_reference(benchmark::State& state) {
    setenv("CORVANTH_JAVA_PICTURES", workspace().dir.c_str(), 1);
    setenv("CORVANTH_JAVA_CONSOLE", "/dev/null", 1);
    const int n = static_cast<int>(state.range(0));
    { PictureScene scene(n); }
    if (fileText(workspace().dir + "/bench-window-1.svg") != formattedPicture(n, 0)) {
        state.SkipWithError("the reference formats other bytes than the stand-in writes");
        return;
    }
    std::string copy = workspace().dir + "/reference.svg";
    int x = 0;
    for (auto _ : state) {
        std::string bytes = formattedPicture(n, ++x % 2);
        {
            std::ofstream out(copy + ".partial", std::ios::binary | std::ios::trunc);
            out << bytes;
        }
        std::rename((copy + ".partial").c_str(), copy.c_str());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

const int IMAGE_SIDE = 2048;
const int REPAINTS = 11;

// The colour of each pixel of the noise, row by row.
std::vector<int> noise() {
    std::vector<int> pixels(static_cast<std::size_t>(IMAGE_SIDE) * IMAGE_SIDE);
    std::uint32_t state = 12345;
    for (int& pixel : pixels) {
        state = state * 1664525u + 1013904223u;
        pixel = static_cast<int>(state >> 8);
    }
    return pixels;
}

// A stand-in screen holding one window with the image of noise, its pixels
// shown by the stand-in's own drawing, and the rectangle over it.
struct ImageScene {
    ImageScene() : display(console, "bench-image", controls) {
        images.create("0ximage", 0, 0, IMAGE_SIDE, IMAGE_SIDE, 0);
        std::vector<int> pixels = noise();
        for (std::size_t at = 0; at < pixels.size(); at++) {
            images.setRGB("0ximage", static_cast<int>(at % IMAGE_SIDE), static_cast<int>(at / IMAGE_SIDE),
                          pixels[at]);
        }
        Scene& scene = display.scene();
        scene.createCompound("0xtop");
        scene.createWindow("0xw", IMAGE_SIDE, IMAGE_SIDE, "0xtop");
        scene.setWindowVisible("0xw", true);
        show();
        scene.add("0xtop", "0ximage");
        scene.createRect("0xrect", 8, 4);
        scene.add("0xtop", "0xrect");
        display.showChanges();
    }

    // Shows the image as its commands have left it, as the stand-in does
    // after each of them.
    void show() {
        display.scene().showBufferedImage("0ximage", 0, 0, IMAGE_SIDE, IMAGE_SIDE, [this](std::string& out) {
            out += svgOfPixels(*images.find("0ximage"));
        });
    }

    // Paints the image's first pixel another colour, then repaints the
    // window count times.
    void paintAndRepaint(int count) {
        images.setRGB("0ximage", 0, 0, ++painted);
        show();
        for (int k = 0; k < count; k++) display.repaint("0xw");
    }

    Console console;
    Interactors controls;
    BufferedImages images;
    Display display;
    int painted = 0;
};

void imageRepaints(benchmark::State& state, int count) {
    setenv("CORVANTH_JAVA_PICTURES", workspace().dir.c_str(), 1);
    setenv("CORVANTH_JAVA_CONSOLE", "/dev/null", 1);
    ImageScene picture;
    for (auto _ : state) picture.paintAndRepaint(count);
}

void BM_ImageRepaints_corvanth(benchmark::State& state) {
    imageRepaints(state, REPAINTS);
}

void BM_ImageRepaints_oneRepaint(benchmark::State& state) {
    imageRepaints(state, 1);
}

void appendBigEndian(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(value >> shift & 0xFF);
}

void appendPngChunk(std::string& png, const char* type, const std::string& data) {
    appendBigEndian(png, static_cast<std::uint32_t>(data.size()));
    std::size_t typed = png.size();
    png += type;
    png += data;
    appendBigEndian(png, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(&png[typed]),
                                                          static_cast<uInt>(png.size() - typed))));
}

// The pixels as an 8-bit RGB PNG, rows unfiltered, compressed at zlib's
// fastest level, in base64.
std::string pngInBase64(const std::vector<int>& pixels) {
    std::string rows(pixels.size() * 3 + IMAGE_SIDE, '\0');
    char* row = &rows[0];
    for (std::size_t at = 0; at < pixels.size(); at++) {
        if (at % IMAGE_SIDE == 0) *row++ = '\0';
        for (int shift = 16; shift >= 0; shift -= 8) *row++ = static_cast<char>(pixels[at] >> shift & 0xFF);
    }
    uLongf size = compressBound(static_cast<uLong>(rows.size()));
    std::string packed(size, '\0');
    compress2(reinterpret_cast<Bytef*>(&packed[0]), &size, reinterpret_cast<const Bytef*>(rows.data()),
              static_cast<uLong>(rows.size()), Z_BEST_SPEED);
    packed.resize(size);
    std::string header;
    appendBigEndian(header, IMAGE_SIDE);
    appendBigEndian(header, IMAGE_SIDE);
    header += std::string("\x08\x02\x00\x00\x00", 5);
    std::string png = "\x89PNG\r\n\x1a\n";
    png.reserve(packed.size() + 64);
    appendPngChunk(png, "IHDR", header);
    appendPngChunk(png, "IDAT", packed);
    appendPngChunk(png, "IEND", "");
    static const char DIGITS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out((png.size() + 2) / 3 * 4, '=');
    char* digit = &out[0];
    for (std::size_t at = 0; at < png.size(); at += 3) {
        std::uint32_t group = 0;
        for (std::size_t k = 0; k < 3; k++)
            group = group << 8 | (at + k < png.size() ? static_cast<unsigned char>(png[at + k]) : 0);
        for (std::size_t k = 0; k < 4; k++, digit++) {
            if (k <= png.size() - at) *digit = DIGITS[group >> (18 - 6 * k) & 0x3F];
        }
    }
    return out;
}

// The window's picture with the image, formatted with snprintf around the
// encoded image.
std::string imagePicture(const std::string& base64) {
    char line[512];
    std::snprintf(
        line, sizeof line,
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" viewBox=\"0 0 %d %d\">\n"
        "<title></title>\n<rect width=\"100%%\" height=\"100%%\" fill=\"#FFFFFF\"/>\n"
        "<g transform=\"translate(0 0)\"><g transform=\"translate(0 0)\"><image width=\"%d\" "
        "height=\"%d\" style=\"image-rendering:pixelated\" href=\"data:image/png;base64,",
        IMAGE_SIDE, IMAGE_SIDE, IMAGE_SIDE, IMAGE_SIDE, IMAGE_SIDE, IMAGE_SIDE);
    std::string out;
    out.reserve(base64.size() + 2 * sizeof line);
    out += line;
    out += base64;
    std::snprintf(line, sizeof line,
                  "\"/></g>\n<g transform=\"translate(0 0)\"><rect width=\"8\" height=\"4\" "
                  "stroke=\"#000000\" stroke-width=\"1\" fill=\"none\"/></g>\n</g>\n</svg>\n");
    out += line;
    return out;
}

void BM_ImageRepaints_reference(benchmark::State& state) {
    setenv("CORVANTH_JAVA_PICTURES", workspace().dir.c_str(), 1);
    setenv("CORVANTH_JAVA_CONSOLE", "/dev/null", 1);
    std::vector<int> pixels = noise();
    { ImageScene scene; }
    if (fileText(workspace().dir + "/bench-image-window-1.svg") != imagePicture(pngInBase64(pixels))) {
        state.SkipWithError("the reference formats other bytes than the stand-in writes");
        return;
    }
    std::string copy = workspace().dir + "/reference-image.svg";
    int painted = 0;
    for (auto _ : state) {
        pixels[0] = ++painted;
        std::string bytes = imagePicture(pngInBase64(pixels));
        for (int k = 0; k < REPAINTS; k++) {
            int fd = open((copy + ".partial").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
                close(fd) != 0 || std::rename((copy + ".partial").c_str(), copy.c_str()) != 0) {
                state.SkipWithError("the reference can't write its picture");
                return;
            }
        }
    }
}

const int NEST_DEPTH = 100000;
const int ADDS = 10000;

// Adds the compound "small", which holds a rectangle, ADDS times into the
// compounds named by target, ten of them in turn.
void addsInto(benchmark::State& state, Scene& scene, const std::function<std::string(int)>& target) {
    scene.createCompound("small");
    scene.createRect("dot", 1, 1);
    scene.add("small", "dot");
    for (auto _ : state) {
        for (int k = 0; k < ADDS; k++) scene.add(target(k % 10), "small");
    }
    state.SetItemsProcessed(state.iterations() * ADDS);
}

void BM_DeepAdds_corvanth(benchmark::State& state) {
    Scene scene;
    for (int level = 0; level < NEST_DEPTH; level++) {
        scene.createCompound("c" + std::to_string(level));
        if (level > 0) scene.add("c" + std::to_string(level - 1), "c" + std::to_string(level));
    }
    addsInto(state, scene, [](int k) { return "c" + std::to_string(NEST_DEPTH - 1 - k); });
}

void BM_DeepAdds_reference(benchmark::State& state) {
    Scene scene;
    for (int k = 0; k < 10; k++) scene.createCompound("alone" + std::to_string(k));
    addsInto(state, scene, [](int k) { return "alone" + std::to_string(k); });
}

}  // namespace

BENCHMARK(BM_Moves_corvanth)->Name("Moves/corvanth")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Moves_reference)->Name("Moves/reference")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Moves_writePerLine)
    ->Name("Moves/reference_write_per_line")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_PictureRewrite_corvanth)
    ->Name("PictureRewrite/corvanth")
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PictureRewrite_reference)
    ->Name("PictureRewrite/reference")
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImageRepaints_corvanth)->Name("ImageRepaints/corvanth")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImageRepaints_reference)->Name("ImageRepaints/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImageRepaints_oneRepaint)
    ->Name("ImageRepaints/reference_one_repaint")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeepAdds_corvanth)->Name("DeepAdds/corvanth")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeepAdds_reference)->Name("DeepAdds/reference")->Unit(benchmark::kMillisecond);

// The stand-in back end's screen for graphics, tested on its own: the scene
// it keeps, the pictures it draws, the sizes it reads from picture headers,
// its text measurements and its timers.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bands.h"
#include "bufferedimages.h"
#include "console.h"
#include "display.h"
#include "fontmetrics.h"
#include "imagesize.h"
#include "picture.h"
#include "regions.h"
#include "scene.h"
#include "script.h"
#include "support/allocation_log.h"
#include "support/picture_headers.h"
#include "support/png_pixels.h"
#include "support/scoped_env.h"
#include "support/scratch_folder.h"
#include "support/subprocess.h"
#include "timers.h"

namespace {

using Names = std::vector<std::string>;

class PictureFiles : public ::testing::Test {
protected:
    std::string write(const std::string& name, const std::string& bytes) {
        return scratch.write(name, bytes);
    }

    ScratchFolder scratch{"standin-display"};
    const std::string dir = scratch.path();
};

// A display of the program "prog" whose pictures and pages go to the
// scratch folder, and whose console is a file there.
class PagesOnDisk : public PictureFiles {
protected:
    ScopedEnv screen{"CORVANTH_JAVA_CONSOLE", scratch.file("console")};
    ScopedEnv keys{"CORVANTH_JAVA_INPUT", "/dev/null"};
    ScopedEnv pictures{"CORVANTH_JAVA_PICTURES", dir};
    Console console;
    Interactors controls;
    Display display{console, "prog", controls};
};

Names childrenOf(const Scene& scene, const std::string& id) {
    Names names;
    for (const Child& child : scene.find(id)->children) names.push_back(child.id);
    return names;
}

Scene sceneWithChildren(const Names& ids) {
    Scene scene;
    scene.createCompound("top");
    for (const std::string& id : ids) {
        scene.createRect(id, 10, 10);
        scene.add("top", id);
    }
    return scene;
}

}  // namespace

TEST_F(PictureFiles, SizesComeFromTheHeadersOfPngGifAndJpeg) {
    struct Case {
        std::string name;
        std::string bytes;
        double width;
        double height;
    };
    const Case cases[] = {
        {"a.png", pngHeader(640, 480), 640, 480},
        {"b.gif", gifHeader(300, 2), 300, 2},
        {"c.jpg", jpegHeader(1024, 768), 1024, 768},
        // The kind comes from the bytes, never from the name.
        {"png-named.gif", pngHeader(7, 9), 7, 9},
    };
    for (const Case& c : cases) {
        ImageSize size = readImageSize(write(c.name, c.bytes));
        EXPECT_TRUE(size.ok) << c.name << ": " << size.problem;
        EXPECT_EQ(size.width, c.width) << c.name;
        EXPECT_EQ(size.height, c.height) << c.name;
    }
}

TEST_F(PictureFiles, MissingCutShortAndUnknownFilesGiveNoSize) {
    EXPECT_EQ(readImageSize(dir + "/absent.png").problem, "No such file or directory");
    EXPECT_EQ(readImageSize(dir).problem, "not a regular file");
    EXPECT_FALSE(readImageSize(write("short.png", pngHeader(1, 1).substr(0, 20))).ok);
    EXPECT_FALSE(readImageSize(write("short.gif", "GIF89a\x01")).ok);
    EXPECT_FALSE(readImageSize(write("noframe.jpg", jpegHeader(1, 1).substr(0, 20))).ok);
    EXPECT_EQ(readImageSize(write("text.png", "hello")).problem, "not a PNG, GIF or JPEG picture");
    EXPECT_FALSE(readImageSize(write("empty.png", "")).ok);
}

// Bytes this process has read so far, by any read call.
long long bytesRead() {
    std::ifstream io("/proc/self/io");
    std::string name;
    long long count = 0;
    while (io >> name >> count) {
        if (name == "rchar:") return count;
    }
    return -1;
}

// A sparse file of the given size that begins with the bytes.
std::string largeFile(const std::string& path, const std::string& start, off_t size) {
    std::ofstream(path, std::ios::binary) << start;
    EXPECT_EQ(truncate(path.c_str(), size), 0);
    return path;
}

// A large file is read no further than its header: a picture's size, a
// frame header found past a large segment, and an image that is not one.
TEST_F(PictureFiles, ALargeFileIsReadOnlyAsFarAsItsHeader) {
    const off_t large = 64L << 20;
    std::string jpeg = jpegHeader(300, 200);
    // An APP1 segment of 60000 bytes before the frame header.
    std::string segment = std::string("\xFF\xE1\xEA\x62", 4) + std::string(60000, 'x');
    jpeg.insert(2, segment);
    struct Case {
        std::string name;
        std::string start;
        double width;
        double height;
    };
    const Case cases[] = {
        {"large.png", pngHeader(640, 480), 640, 480},
        {"large.jpg", jpeg, 300, 200},
        {"noframe.jpg", "\xFF\xD8", 0, 0},
    };
    for (const Case& c : cases) {
        std::string path = largeFile(dir + "/" + c.name, c.start, large);
        long long before = bytesRead();
        ImageSize size = readImageSize(path);
        long long read = bytesRead() - before;
        EXPECT_LT(read, 1 << 20) << c.name;
        EXPECT_EQ(size.ok, c.width > 0) << c.name;
        EXPECT_EQ(size.width, c.width) << c.name;
        EXPECT_EQ(size.height, c.height) << c.name;
    }

    BufferedImages images;
    images.create("img", 0, 0, 1, 1, 0);
    for (const std::string& start : {std::string("P6\n2 2\n255\n"), std::string("P6")}) {
        std::string path = largeFile(dir + "/large.ppm", start, large);
        long long before = bytesRead();
        std::string why;
        EXPECT_EQ(images.load("img", path, why), start.size() > 2) << why;
        EXPECT_LT(bytesRead() - before, 1 << 20) << start;
    }
    EXPECT_EQ(images.find("img")->width, 2);
}

// Only a regular file is read: a pipe with no writer would hold the reader
// up, and a device may never end.
TEST_F(PictureFiles, APipeOrADeviceIsNoPicture) {
    std::string fifo = dir + "/fifo.png";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    BufferedImages images;
    images.create("img", 0, 0, 1, 1, 0);
    for (const std::string& path : {fifo, std::string("/dev/zero")}) {
        EXPECT_EQ(readImageSize(path).problem, "not a regular file") << path;
        std::string why;
        EXPECT_FALSE(images.load("img", path, why));
        EXPECT_EQ(why, "load: " + path + " is not a regular file");
    }
}

// Each window's page bears the window's own title, escaped, with the
// window's number while another window bears the same title; once the
// program has ended, every page says so and reloads no more.
TEST_F(PagesOnDisk, APageBearsItsWindowsTitleUntilTheProgramEnds) {
    Scene& scene = display.scene();
    const Names titles = {"Tom & <Jerry>", "Twin", "Twin", ""};
    for (std::size_t at = 0; at < titles.size(); at++) {
        std::string id = "w" + std::to_string(at + 1);
        scene.createCompound("top" + id);
        scene.createWindow(id, 100, 50, "top" + id);
        scene.setWindowVisible(id, true);
        scene.setWindowTitle(id, titles[at]);
    }
    auto page = [&](int number) {
        return ScratchFolder::read(dir + "/prog-window-" + std::to_string(number) + ".html");
    };
    const char REFRESH[] = "<meta http-equiv=\"refresh\" content=\"1\">";
    const char ENDED[] = "<p>The program has ended.";

    display.showChanges();
    const Names shown = {"Tom &amp; &lt;Jerry&gt;", "Twin (window 2)", "Twin (window 3)", "Window 4"};
    for (int number = 1; number <= 4; number++) {
        std::string text = page(number);
        EXPECT_NE(text.find("<title>" + shown[number - 1] + "</title>"), std::string::npos) << text;
        EXPECT_NE(text.find(" alt=\"" + shown[number - 1] + "\""), std::string::npos) << text;
        EXPECT_NE(text.find(REFRESH), std::string::npos) << text;
        EXPECT_EQ(text.find(ENDED), std::string::npos) << text;
    }

    // A new title reaches the page, and the twin that is left alone loses
    // its number.
    scene.setWindowTitle("w2", "Solo");
    display.showChanges();
    EXPECT_NE(page(2).find("<title>Solo</title>"), std::string::npos) << page(2);
    EXPECT_NE(page(3).find("<title>Twin</title>"), std::string::npos) << page(3);

    display.programEnded();
    for (int number = 1; number <= 4; number++) {
        std::string text = page(number);
        EXPECT_EQ(text.find(REFRESH), std::string::npos) << text;
        EXPECT_NE(text.find(ENDED), std::string::npos) << text;
        EXPECT_NE(text.find("<img src=\"prog-window-" + std::to_string(number) + ".svg\""), std::string::npos)
            << text;
    }
}

namespace {

// The colour "#RRGGBB" that follows key in text, as its relative luminance
// (sRGB, from 0 for black to 1 for white).
double luminanceAfter(const std::string& text, const std::string& key) {
    std::string::size_type at = text.find(key);
    EXPECT_NE(at, std::string::npos) << key << " in:\n" << text;
    if (at == std::string::npos) return -1;
    std::string hex = text.substr(at + key.size(), 7);
    EXPECT_EQ(hex.find_first_not_of("0123456789abcdefABCDEF", 1), std::string::npos) << hex;
    double luminance = 0;
    const double weights[] = {0.2126, 0.7152, 0.0722};
    for (int channel = 0; channel < 3; channel++) {
        double value = std::stoi(hex.substr(1 + 2 * channel, 2), nullptr, 16) / 255.0;
        double linear = value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
        luminance += weights[channel] * linear;
    }
    return luminance;
}

}  // namespace

// The bands around a window's canvas stand out from the page that shows the
// picture: their grounds differ by a contrast of at least 3 to 1, as parts
// of a screen that a person must tell apart at a glance should.
TEST_F(PagesOnDisk, TheBandsStandOutFromThePage) {
    display.scene().createCompound("top");
    display.scene().createWindow("w", 100, 50, "top");
    display.scene().setWindowVisible("w", true);
    controls.createButton("stop", "Stop");
    display.regions().add("w", "stop", "SOUTH");
    display.showChanges();

    std::string picture = ScratchFolder::read(dir + "/prog-window-1.svg");
    std::string page = ScratchFolder::read(dir + "/prog-window-1.html");
    // The picture's first fill is the ground of its bands.
    double bands = luminanceAfter(picture, "<rect width=\"100%\" height=\"100%\" fill=\"");
    double ground = luminanceAfter(page, "background:");
    double contrast = (std::max(bands, ground) + 0.05) / (std::min(bands, ground) + 0.05);
    EXPECT_GE(contrast, 3.0) << picture << page;
}

TEST_F(PictureFiles, AnImageIsCreatedOnlyFromAReadablePicture) {
    Scene scene;
    std::string problem;
    EXPECT_FALSE(scene.createImage("img", dir + "/absent.gif", problem));
    EXPECT_EQ(problem, "No such file or directory");
    EXPECT_EQ(scene.find("img"), nullptr);

    ASSERT_TRUE(scene.createImage("img", write("ok.gif", gifHeader(100, 50)), problem));
    Box box;
    ASSERT_TRUE(scene.bounds("img", box));
    EXPECT_EQ(box.width, 100);
    EXPECT_EQ(box.height, 50);
    EXPECT_NE(pictureOfShape(scene, "img").find("href=\"file://" + dir + "/ok.gif\""), std::string::npos);
}

TEST(StandInFonts, MetricsArePlausibleAndConsistent) {
    FontSpec dialog = parseFont("Dialog-13");
    EXPECT_EQ(fontAscent(dialog), 12);
    EXPECT_EQ(fontDescent(dialog), 4);

    FontSpec bold = parseFont("SansSerif-BOLD-18");
    EXPECT_EQ(bold.family, "SansSerif");
    EXPECT_TRUE(bold.bold);
    EXPECT_FALSE(bold.italic);
    EXPECT_EQ(bold.size, 18);
    EXPECT_GT(fontAscent(bold), fontAscent(dialog));

    FontSpec odd = parseFont("Serif-bolditalic-nonsense");
    EXPECT_TRUE(odd.bold && odd.italic);
    EXPECT_EQ(odd.size, 12);

    FontSpec mono = parseFont("Monospaced-10");
    EXPECT_TRUE(mono.monospaced);
    EXPECT_EQ(textWidth(mono, "iiii"), textWidth(mono, "MMMM"));
    EXPECT_LT(textWidth(dialog, "iiii"), textWidth(dialog, "MMMM"));
    EXPECT_EQ(textWidth(dialog, ""), 0);
    EXPECT_LT(textWidth(dialog, "Hi"), textWidth(dialog, "Hi there"));
    EXPECT_LT(textWidth(parseFont("Dialog-10"), "Hello"), textWidth(parseFont("Dialog-20"), "Hello"));
    // A UTF-8 character is measured once, not once per byte.
    EXPECT_EQ(textWidth(dialog, "\xC3\xA9"), textWidth(dialog, "\xC3"));
}

TEST(StandInScene, LabelsAreMeasuredAndBoundedFromTheirBaseline) {
    Scene scene;
    scene.createLabel("l", "Hi");
    scene.setLocation("l", 10, 50);
    double width = 0, height = 0, ascent = 0, descent = 0;
    ASSERT_TRUE(scene.labelSize("l", width, height));
    ASSERT_TRUE(scene.fontAscent("l", ascent));
    ASSERT_TRUE(scene.fontDescent("l", descent));
    EXPECT_EQ(height, ascent + descent);
    Box box;
    ASSERT_TRUE(scene.bounds("l", box));
    EXPECT_EQ(box.x, 10);
    EXPECT_EQ(box.y, 50 - ascent);
    EXPECT_EQ(box.width, width);
    EXPECT_EQ(box.height, height);

    scene.setFont("l", "Dialog-26");
    double bigWidth = 0, bigHeight = 0;
    scene.labelSize("l", bigWidth, bigHeight);
    EXPECT_GT(bigWidth, width);
    EXPECT_GT(bigHeight, height);
    scene.setLabel("l", "Hi there");
    double longer = 0;
    scene.labelSize("l", longer, bigHeight);
    EXPECT_GT(longer, bigWidth);

    scene.createRect("r", 5, 5);
    EXPECT_FALSE(scene.labelSize("r", width, height));
    EXPECT_FALSE(scene.fontAscent("nothing", ascent));
}

TEST(StandInScene, ZOrderMovesAsTheCompoundsDo) {
    struct Case {
        void (Scene::*move)(const std::string&);
        std::string id;
        Names order;
    };
    const Case cases[] = {
        {&Scene::sendForward, "A", {"B", "A", "C"}}, {&Scene::sendToFront, "A", {"B", "C", "A"}},
        {&Scene::sendToBack, "C", {"C", "A", "B"}},  {&Scene::sendBackward, "C", {"A", "C", "B"}},
        {&Scene::sendForward, "C", {"A", "B", "C"}}, {&Scene::sendToBack, "A", {"A", "B", "C"}},
    };
    for (const Case& c : cases) {
        Scene scene = sceneWithChildren({"A", "B", "C"});
        (scene.*c.move)(c.id);
        EXPECT_EQ(childrenOf(scene, "top"), c.order) << c.id;
    }
}

TEST(StandInScene, RemovingAndDeletingDetach) {
    Scene scene = sceneWithChildren({"A", "B"});
    scene.remove("A");
    EXPECT_EQ(childrenOf(scene, "top"), Names{"B"});
    EXPECT_EQ(scene.find("A")->parent, "");
    scene.deleteObject("B");
    EXPECT_EQ(childrenOf(scene, "top"), Names{});
    EXPECT_EQ(scene.find("B"), nullptr);

    scene.add("top", "A");
    scene.deleteObject("top");
    EXPECT_EQ(scene.find("A")->parent, "");

    // A compound is never put inside itself.
    scene.createCompound("outer");
    scene.createCompound("inner");
    scene.add("outer", "inner");
    scene.add("inner", "outer");
    scene.add("inner", "inner");
    EXPECT_EQ(childrenOf(scene, "inner"), Names{});
    // Commands naming objects that are gone change nothing.
    scene.setLocation("gone", 1, 2);
    scene.add("gone", "A");
    EXPECT_EQ(scene.find("gone"), nullptr);
}

// A nest of compounds as deep as a program may make, built from the
// outside in or from the inside out, each one step to the right of its
// parent, with a rectangle innermost.
TEST(StandInScene, ADeepNestOfCompoundsIsDrawnMeasuredAndHitTested) {
    const int depth = 100000;
    for (bool outsideIn : {true, false}) {
        SCOPED_TRACE(outsideIn ? "outside in" : "inside out");
        Scene scene;
        auto name = [](int level) { return "c" + std::to_string(level); };
        for (int level = 0; level < depth; level++) {
            scene.createCompound(name(level));
            scene.setLocation(name(level), level == 0 ? 0 : 1, 0);
        }
        scene.createRect("leaf", 10, 10);
        if (outsideIn) {
            for (int level = 1; level < depth; level++) scene.add(name(level - 1), name(level));
            scene.add(name(depth - 1), "leaf");
        } else {
            scene.add(name(depth - 1), "leaf");
            for (int level = depth - 1; level > 0; level--) scene.add(name(level - 1), name(level));
        }
        scene.createWindow("w", 100, 100, name(0));

        Box box;
        ASSERT_TRUE(scene.bounds(name(0), box));
        EXPECT_EQ(box.x, depth - 1);
        EXPECT_EQ(box.width, 10);
        bool inside = false;
        ASSERT_TRUE(scene.contains(name(0), depth + 4, 5, inside));
        EXPECT_TRUE(inside);
        scene.contains(name(0), 4, 5, inside);
        EXPECT_FALSE(inside);

        std::string svg = pictureOfWindow(scene, *scene.window("w"));
        std::size_t opened = 0;
        for (std::size_t at = 0; (at = svg.find("<g ", at)) != std::string::npos; at++) opened++;
        std::size_t closed = 0;
        for (std::size_t at = 0; (at = svg.find("</g>", at)) != std::string::npos; at++) closed++;
        EXPECT_EQ(opened, static_cast<std::size_t>(depth) + 1);
        EXPECT_EQ(closed, opened);
        EXPECT_NE(svg.find("<rect width=\"10\" height=\"10\""), std::string::npos);
    }
}

// A compound added to another is refused when that would put a compound
// inside itself, however far apart the two lie in the nest, and accepted
// otherwise: a move within the nest included.
TEST(StandInScene, ACompoundIsNeverAddedInsideItself) {
    // c0 holds c1, which holds c2 and c3; c2 holds c4; "solo" stands alone.
    auto nest = [] {
        Scene scene;
        for (const char* id : {"c0", "c1", "c2", "c3", "c4", "solo"}) scene.createCompound(id);
        scene.createRect("dot", 1, 1);
        scene.add("c0", "c1");
        scene.add("c1", "c2");
        scene.add("c1", "c3");
        scene.add("c2", "c4");
        scene.add("c4", "dot");
        return scene;
    };
    struct Case {
        const char* into;
        const char* added;
        bool accepted;
    };
    const Case cases[] = {
        {"c0", "c0", false}, {"c4", "c4", false},  {"c1", "c0", false},  {"c4", "c0", false},
        {"c4", "c2", false}, {"c3", "c1", false},  {"c3", "c2", true},   {"c0", "c4", true},
        {"c4", "c3", true},  {"solo", "c0", true}, {"c4", "solo", true}, {"dot", "c1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.added) + " into " + c.into);
        Scene scene = nest();
        std::string parentBefore = scene.find(c.added)->parent;
        scene.add(c.into, c.added);
        EXPECT_EQ(scene.find(c.added)->parent, c.accepted ? c.into : parentBefore);
        Box box;
        EXPECT_TRUE(scene.bounds("c0", box));
    }
}

// Adding a compound that holds something into one deep in a nest walks no
// further than the smaller side: here the added compound's one child, not
// the target's hundred thousand ancestors. Each of these adds walking them
// all would take hours, far beyond the child's alarm; walking the small
// side, they take a fraction of a second.
TEST(StandInScene, AddingIntoADeepNestCostsTheSmallerSide) {
    const int depth = 100000;
    const int adds = 20000;
    ChildOutcome outcome = runInChild([&](std::string& report) {
        alarm(120);
        Scene scene;
        auto name = [](int level) { return "c" + std::to_string(level); };
        for (int level = 0; level < depth; level++) {
            scene.createCompound(name(level));
            if (level > 0) scene.add(name(level - 1), name(level));
        }
        scene.createCompound("small");
        scene.createRect("dot", 1, 1);
        scene.add("small", "dot");
        for (int k = 0; k < adds; k++) scene.add(name(depth - 1 - k % 10), "small");
        if (scene.find("small")->parent != name(depth - 10)) report += "the last add did not move it\n";
        scene.add("small", name(depth - 1));
        if (scene.find(name(depth - 1))->parent != "small") report += "a deep compound was not moved\n";
        scene.add(name(depth - 1), name(0));
        if (!scene.find(name(0))->parent.empty()) report += "the top went inside itself\n";
    });
    EXPECT_TRUE(WIFEXITED(outcome.status) && WEXITSTATUS(outcome.status) == 0)
        << "status " << outcome.status << (WIFSIGNALED(outcome.status) ? ", killed by its alarm" : "");
    EXPECT_EQ(outcome.report, "");
}

TEST(StandInScene, BoundsAndHitTestsFollowTheTransforms) {
    Scene scene;
    scene.createRect("r", 10, 20);
    scene.setLocation("r", 5, 5);
    scene.rotate("r", 90);
    Box box;
    ASSERT_TRUE(scene.bounds("r", box));
    EXPECT_NEAR(box.x, 5, 1e-9);
    EXPECT_NEAR(box.y, -5, 1e-9);
    EXPECT_NEAR(box.width, 20, 1e-9);
    EXPECT_NEAR(box.height, 10, 1e-9);
    bool inside = false;
    ASSERT_TRUE(scene.contains("r", 15, 0, inside));
    EXPECT_TRUE(inside);
    scene.contains("r", 6, 10, inside);
    EXPECT_FALSE(inside);

    scene.createCompound("c");
    scene.setLocation("c", 10, 10);
    scene.createRect("child", 20, 30);
    scene.setLocation("child", 5, 5);
    scene.add("c", "child");
    ASSERT_TRUE(scene.bounds("c", box));
    EXPECT_EQ(box.x, 15);
    EXPECT_EQ(box.y, 15);
    EXPECT_EQ(box.width, 20);
    EXPECT_EQ(box.height, 30);
    scene.contains("c", 16, 16, inside);
    EXPECT_TRUE(inside);
    scene.contains("c", 15, 15, inside);
    EXPECT_FALSE(inside);

    // A quarter of a circle, scaled by 2: its bounds double.
    scene.createArc("a", 100, 100, 0, 90);
    scene.scale("a", 2, 2);
    ASSERT_TRUE(scene.bounds("a", box));
    EXPECT_NEAR(box.x, 100, 1e-6);
    EXPECT_NEAR(box.y, 0, 1e-6);
    EXPECT_NEAR(box.width, 100, 1e-6);
    EXPECT_NEAR(box.height, 100, 1e-6);

    scene.createLine("line", 0, 0, 10, 0);
    scene.setStartPoint("line", 5, 0);
    scene.contains("line", 9, 1.4, inside);
    EXPECT_TRUE(inside);
    scene.contains("line", 3, 0, inside);
    EXPECT_FALSE(inside);
}

TEST(StandInPicture, ShowsTheVisibleObjectsWhereTheyAreNow) {
    Scene scene;
    scene.createCompound("top");
    scene.createWindow("w", 400, 200, "top");
    scene.setWindowTitle("w", "A & B");
    scene.createOval("o", 30, 20);
    scene.setFilled("o", true);
    scene.setFillColor("o", "#80FF0000");
    scene.setColor("o", "Dark_Gray");
    scene.add("top", "o");
    scene.setLocation("o", 7, 8);
    scene.createRect("hidden", 5, 5);
    scene.add("top", "hidden");
    scene.setVisible("hidden", false);
    scene.createLabel("l", "a<b> & \"c\" \x01 \xFF");
    scene.add("top", "l");

    std::string svg = pictureOfWindow(scene, *scene.window("w"));
    EXPECT_NE(svg.find("width=\"400\" height=\"200\""), std::string::npos);
    EXPECT_NE(svg.find("<title>A &amp; B</title>"), std::string::npos);
    EXPECT_NE(svg.find("<g transform=\"translate(7 8)\"><ellipse cx=\"15\" cy=\"10\" rx=\"15\" ry=\"10\" "
                       "stroke=\"#595959\" stroke-width=\"1\" fill=\"#FF0000\" fill-opacity=\"0.501961\"/>"),
              std::string::npos)
        << svg;
    EXPECT_EQ(svg.find("<rect width=\"5\""), std::string::npos);
    EXPECT_NE(svg.find(">a&lt;b&gt; &amp; &quot;c&quot; \xEF\xBF\xBD \xEF\xBF\xBD</text>"),
              std::string::npos);

    // The back-most object comes first.
    EXPECT_LT(svg.find("<ellipse"), svg.find("<text"));
    scene.sendToFront("o");
    svg = pictureOfWindow(scene, *scene.window("w"));
    EXPECT_GT(svg.find("<ellipse"), svg.find("<text"));
}

// Every byte sequence a label can hold gives text an XML parser accepts:
// sequences that are UTF-8 in form but not characters XML allows become
// the replacement character, one per byte.
TEST(StandInPicture, LabelTextsThatAreNotXmlCharactersAreReplaced) {
    const std::string bad = "\xEF\xBF\xBD";
    struct Case {
        std::string label;
        std::string shown;
    };
    const Case cases[] = {
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"\xED\xA0\x80", bad + bad + bad},                                // a surrogate
        {"\xE0\x9F\xBF", bad + bad + bad},                                // U+07FF in three bytes
        {"\xF0\x8F\xBF\xBF", bad + bad + bad + bad},                      // U+FFFF in four bytes
        {"\xF4\x90\x80\x80", bad + bad + bad + bad},                      // past U+10FFFF
        {"\xEF\xBF\xBE\xEF\xBF\xBF", bad + bad + bad + bad + bad + bad},  // U+FFFE and U+FFFF
        {"\xEF\xBF\xBD\xEE\x80\x80", "\xEF\xBF\xBD\xEE\x80\x80"},
        // Bytes that never begin a character, followed by continuation bytes.
        {"\xF8\x88\x80", bad + bad + bad},
        {"\xF5\x80\x80\x80", bad + bad + bad + bad},
        {"\xFF\xBF\xBF", bad + bad + bad},
        {"\xC0\xAF", bad + bad},
    };
    for (const Case& c : cases) {
        Scene scene;
        scene.createCompound("top");
        scene.createWindow("w", 100, 100, "top");
        scene.createLabel("l", c.label);
        scene.add("top", "l");
        std::string svg = pictureOfWindow(scene, *scene.window("w"));
        EXPECT_NE(svg.find(">" + c.shown + "</text>"), std::string::npos) << svg;
    }
}

// A label is drawn to the width the program was told, whatever the font
// that the viewer draws it in.
TEST(StandInPicture, ALabelIsDrawnToTheWidthItReported) {
    Scene scene;
    scene.createCompound("top");
    scene.createWindow("w", 100, 100, "top");
    scene.createLabel("l", "Centred");
    scene.setFont("l", "Serif-BOLD-20");
    scene.add("top", "l");
    scene.createLabel("empty", "");
    scene.add("top", "empty");
    double width = 0, height = 0;
    ASSERT_TRUE(scene.labelSize("l", width, height));
    std::string svg = pictureOfWindow(scene, *scene.window("w"));
    char fitted[96];
    std::snprintf(fitted, sizeof fitted, " textLength=\"%g\" lengthAdjust=\"spacingAndGlyphs\"", width);
    EXPECT_NE(svg.find(fitted), std::string::npos) << svg;
    // An empty label has nothing to fit.
    EXPECT_EQ(svg.find("textLength", svg.find("textLength") + 1), std::string::npos) << svg;
}

// Each region's label and controls are drawn in its band around the 200 by
// 100 canvas, with what each holds, where the region's alignment puts them;
// what leaves a region is gone, and the rest close up.
TEST(StandInPicture, RegionsAreBandsAroundTheCanvas) {
    Scene scene;
    Interactors controls;
    Regions regions;
    scene.createCompound("top");
    scene.createWindow("w", 200, 100, "top");
    scene.createLabel("score", "Score: 0");
    controls.createButton("stop", "Stop");    // 48 by 26
    controls.createCheckBox("fast", "Fast");  // 56 by 24
    controls.setSelected("fast", true);
    controls.createTextField("name", 5);  // 48 by 24
    controls.setText("name", "Ada Lovelace");
    controls.createChooser("colour");  // 64 by 24
    controls.addItem("colour", "Red");
    controls.addItem("colour", "Blue");
    controls.setSelectedItem("colour", "Blue");
    controls.createSlider("speed", 0, 10, 5);  // 200 by 24
    regions.add("w", "score", "NORTH");
    regions.setAlignment("w", "north", "left");
    regions.add("w", "stop", "SOUTH");
    regions.add("w", "fast", "south");
    regions.add("w", "name", "WEST");
    regions.add("w", "colour", "EAST");
    regions.setAlignment("w", "EAST", "BOTTOM");
    regions.add("w", "speed", "CENTER");
    regions.add("w", "nothing", "NOWHERE");
    auto picture = [&] {
        return pictureOfWindow(scene, *scene.window("w"),
                               bandsAround(scene, controls, regions, "w", 200, 100));
    };

    // West 58 wide, the canvas, east 74 wide; north 26 high, the canvas,
    // south 36 high.
    std::string svg = picture();
    const std::string shown[] = {
        "width=\"332\" height=\"162\" viewBox=\"0 0 332 162\"",
        "<svg x=\"58\" y=\"26\" width=\"200\" height=\"100\" viewBox=\"0 0 200 100\">",
        // The label at the left of the north band, its baseline 12 below its top.
        "<g transform=\"translate(5 17)\"><g transform=\"translate(0 0)\"><text",
        ">Score: 0</text>",
        // The button and the ticked check box in the middle of the south band.
        "<rect x=\"111.5\" y=\"131\" width=\"48\" height=\"26\" rx=\"4\"",
        "<text x=\"135.5\" y=\"148\" text-anchor=\"middle\"",
        ">Stop</text>",
        "<rect x=\"168.5\" y=\"137\" width=\"14\" height=\"14\"",
        "<polyline points=\"171.5 144 174.5 148 179.5 140\"",
        "<text x=\"188.5\" y=\"148\"",
        ">Fast</text>",
        // The text field in the middle of the west band, its text cut to
        // its five columns.
        "<rect x=\"5\" y=\"64\" width=\"48\" height=\"24\"",
        ">Ada \xE2\x80\xA6</text>",
        // The chooser at the bottom of the east band, with its item.
        "<rect x=\"263\" y=\"97\" width=\"64\" height=\"24\"",
        "<text x=\"267\" y=\"113\"",
        ">Blue</text>",
        // The slider over the canvas's middle, its knob half way.
        "<line x1=\"69\" y1=\"76\" x2=\"257\" y2=\"76\"",
        "<rect x=\"159\" y=\"68\" width=\"8\" height=\"16\"",
    };
    std::string::size_type canvasEnd = svg.find("</svg>");
    for (const std::string& piece : shown)
        EXPECT_NE(svg.find(piece), std::string::npos) << piece << " in:\n" << svg;
    // The bands come after the canvas, over it.
    EXPECT_GT(svg.find(">Stop</text>"), canvasEnd);

    // Without the button the south band is 34 high, its check box alone in
    // the middle; without the chooser there is no east band.
    regions.remove("w", "stop");
    regions.forget("colour");
    svg = picture();
    EXPECT_EQ(svg.find(">Stop</text>"), std::string::npos) << svg;
    EXPECT_EQ(svg.find(">Blue</text>"), std::string::npos) << svg;
    EXPECT_NE(svg.find("width=\"258\" height=\"160\""), std::string::npos) << svg;
    EXPECT_NE(svg.find("<rect x=\"105\" y=\"136\" width=\"14\" height=\"14\""), std::string::npos) << svg;

    // With its regions empty, the picture is the canvas alone.
    for (const char* id : {"score", "fast", "name", "speed"}) regions.remove("w", id);
    EXPECT_EQ(picture(), pictureOfWindow(scene, *scene.window("w")));
}

TEST(StandInPicture, DrawingPaintsTheObjectAsItIsUntilTheWindowIsCleared) {
    Scene scene;
    scene.createCompound("top");
    scene.createWindow("w", 100, 100, "top");
    scene.createRect("tmp", 30, 40);
    scene.setLocation("tmp", 10, 20);
    scene.setFilled("tmp", true);
    scene.draw("w", "tmp");
    scene.deleteObject("tmp");
    scene.createRect("tmp", 1, 2);

    std::string svg = pictureOfWindow(scene, *scene.window("w"));
    EXPECT_NE(svg.find("<g transform=\"translate(10 20)\"><rect width=\"30\" height=\"40\""),
              std::string::npos);
    EXPECT_EQ(svg.find("<rect width=\"1\""), std::string::npos);

    scene.clearWindow("w");
    svg = pictureOfWindow(scene, *scene.window("w"));
    EXPECT_EQ(svg.find("<g transform"), svg.find("<g transform=\"translate(0 0)\">"));
}

TEST(StandInPicture, ColorsFollowTheLibrarysNamesAndHexTexts) {
    struct Case {
        std::string color;
        std::string svg;
        double opacity;
    };
    const Case cases[] = {
        {"", "#000000", 1},
        {"RED", "#FF0000", 1},
        {" light gray ", "#BFBFBF", 1},
        {"#00ff00", "#00FF00", 1},
        {"#80000000", "#000000", 128 / 255.0},
        {"#FFF", "#000FFF", 1},
        {"nonsense", "#000000", 1},
        {"#12345678901", "#000000", 1},
    };
    for (const Case& c : cases) {
        double opacity = 0;
        EXPECT_EQ(svgColor(c.color, opacity), c.svg) << c.color;
        EXPECT_DOUBLE_EQ(opacity, c.opacity) << c.color;
    }
}

// A buffered image is one embedded PNG in the picture, carrying exactly its
// pixels, and small enough to be written on every change: a 100 by 100
// image takes tens of kilobytes, the largest square one tens of megabytes,
// even with a different colour in almost every pixel.
TEST(StandInPicture, ABufferedImageIsOneEmbeddedPngOfItsPixels) {
    struct Case {
        int side;
        std::size_t limit;  // bytes of the picture's element at most
    };
    for (const Case& c : {Case{100, 64 << 10}, Case{2048, 40 << 20}}) {
        SCOPED_TRACE(c.side);
        BufferedImage image;
        image.width = c.side;
        image.height = c.side;
        for (int y = 0; y < c.side; y++) {
            for (int x = 0; x < c.side; x++)
                image.pixels.push_back((x * 7919 + y * 104729 + x * y) & 0xFFFFFF);
        }
        std::string svg = svgOfPixels(image);
        EXPECT_LE(svg.size(), c.limit);
        EXPECT_EQ(svg.compare(0, 7, "<image "), 0);
        PngPixels png = embeddedPng(svg);
        EXPECT_EQ(png.problem, "");
        EXPECT_EQ(png.width, c.side);
        EXPECT_EQ(png.height, c.side);
        EXPECT_TRUE(png.pixels == image.pixels);
    }
}

namespace {

// The stand-in's screen with the window "w" of the program "prog", whose
// pictures go to a folder, and whose top compound holds the buffered image
// "img", drawn as the stand-in draws it.
struct ImageWindow {
    ImageWindow(const ScratchFolder& folder, int width, int height, int rgb)
        : screen("CORVANTH_JAVA_CONSOLE", folder.file("console")),
          keys("CORVANTH_JAVA_INPUT", "/dev/null"),
          pictures("CORVANTH_JAVA_PICTURES", folder.path()),
          display(console, "prog", controls) {
        Scene& scene = display.scene();
        scene.createCompound("top");
        scene.createWindow("w", 100, 50, "top");
        scene.setWindowVisible("w", true);
        images.create("img", 0, 0, width, height, rgb);
        show();
        scene.add("top", "img");
    }

    // Shows the image as its commands have left it, as the stand-in does
    // after each of them: the window counts as changed.
    void show() {
        const BufferedImage& image = *images.find("img");
        display.scene().showBufferedImage(
            "img", image.x, image.y, image.width, image.height,
            [this](std::string& picture) { picture += svgOfPixels(*images.find("img")); });
    }

    ScopedEnv screen;
    ScopedEnv keys;
    ScopedEnv pictures;
    Console console;
    Interactors controls;
    BufferedImages images;
    Display display;
};

}  // namespace

// A window's picture shows its image as each command has left it, while the
// image's encoding is worked out once for its pixels and size and kept as
// long as they stay: painting pixels the colour they have keeps it.
TEST_F(PictureFiles, AnImageIsEncodedAgainOnlyWhenItsPixelsOrSizeChange) {
    ImageWindow window(scratch, 4, 3, 0x112233);
    BufferedImages& images = window.images;
    Display& display = window.display;
    images.create("other", 0, 0, 2, 2, 0x445566);
    images.setRGB("other", 1, 1, 0x778899);
    const BufferedImage& image = *images.find("img");
    ASSERT_EQ(images.save("other", dir + "/other.ppm"), "ok");
    std::string why;

    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case changes[] = {
        {"setRGB", [&] { images.setRGB("img", 1, 1, 0xFF0000); }},
        {"fillRegion", [&] { images.fillRegion("img", 2, 0, 5, 2, 0x0000FF); }},
        {"resize keeping the pixels", [&] { images.resize("img", 6, 2, true); }},
        {"resize to blank", [&] { images.resize("img", 6, 2, false); }},
        {"scale", [&] { images.scale("other", "img", 3, 3); }},
        {"fill", [&] { images.fill("img", 0x00FF00); }},
        {"load", [&] { EXPECT_TRUE(images.load("img", dir + "/other.ppm", why)) << why; }},
    };
    for (const Case& c : changes) {
        SCOPED_TRACE(c.what);
        display.repaint("w");
        EXPECT_NE(image.encoded, "");
        c.change();
        EXPECT_EQ(image.encoded, "");
        window.show();
        display.repaint("w");
        PngPixels shown = embeddedPng(ScratchFolder::read(dir + "/prog-window-1.svg"));
        EXPECT_EQ(shown.problem, "");
        EXPECT_EQ(shown.width, image.width);
        EXPECT_EQ(shown.height, image.height);
        EXPECT_TRUE(shown.pixels == image.pixels);
    }

    const Case sameAgain[] = {
        {"setRGB", [&] { images.setRGB("img", 1, 1, 0x778899); }},
        {"fillRegion", [&] { images.fillRegion("img", 0, 0, 1, 1, 0x445566); }},
        {"resize", [&] { images.resize("img", 2, 2, true); }},
        {"scale", [&] { images.scale("other", "img", 2, 2); }},
        {"load", [&] { EXPECT_TRUE(images.load("img", dir + "/other.ppm", why)) << why; }},
        {"a pixel outside", [&] { images.setRGB("img", 2, 0, 0); }},
    };
    for (const Case& c : sameAgain) {
        SCOPED_TRACE(c.what);
        c.change();
        EXPECT_NE(image.encoded, "");
    }
    images.fill("img", 0x445566);
    window.show();
    display.repaint("w");
    images.fill("img", 0x445566);
    EXPECT_NE(image.encoded, "");
}

// An unchanged image goes into each picture straight from its encoding: a
// window drawn again (here after a command that left the image as it was)
// makes no block the size of the image's text, neither a copy of it nor a
// picture text grown anew to hold it.
TEST_F(PictureFiles, AnUnchangedImageGoesIntoThePictureWithoutACopy) {
    const int SIDE = 256;
    ImageWindow window(scratch, SIDE, SIDE, 0);
    for (int y = 0; y < SIDE; y++) {
        for (int x = 0; x < SIDE; x++)
            window.images.setRGB("img", x, y, (x * 7919 + y * 104729 + x * y) & 0xFFFFFF);
    }
    window.display.repaint("w");
    window.show();
    window.display.repaint("w");
    std::size_t imageText = window.images.find("img")->encoded.size();
    ASSERT_GT(imageText, 100000u);
    window.show();
    AllocationLog log;
    window.display.repaint("w");
    EXPECT_LT(log.takeLargest(), imageText);
    EXPECT_NE(ScratchFolder::read(dir + "/prog-window-1.svg").find(window.images.find("img")->encoded),
              std::string::npos);
}

// Each side is bounded as well as the area, so that no image of few pixels
// is walked row by row beyond what a window shows, and an image without
// pixels draws nothing.
TEST(StandInPicture, AnImageOfNoPixelsDrawsNothingAndItsSidesAreBounded) {
    BufferedImages images;
    images.create("flat", 0, 0, 0, BufferedImages::MAX_SIDE, 0);
    images.create("thin", 0, 0, BufferedImages::MAX_SIDE, 0, 0);
    EXPECT_EQ(svgOfPixels(*images.find("flat")), "");
    EXPECT_EQ(svgOfPixels(*images.find("thin")), "");
    struct Case {
        int width;
        int height;
    };
    for (const Case& c : {Case{0, 2147483647}, Case{2147483647, 0}, Case{1, BufferedImages::MAX_SIDE + 1},
                          Case{3000, 3000}}) {
        std::string why;
        try {
            images.create("big", 0, 0, c.width, c.height, 0);
        } catch (const CommandFault& fault) {
            why = fault.what();
        }
        EXPECT_EQ(why, "an image of " + std::to_string(c.width) + " by " + std::to_string(c.height) +
                           " pixels is more than the stand-in holds");
        why.clear();
        try {
            images.resize("flat", c.width, c.height, true);
        } catch (const CommandFault& fault) {
            why = fault.what();
        }
        EXPECT_NE(why, "");
    }
    EXPECT_EQ(images.find("big"), nullptr);
    EXPECT_EQ(images.find("flat")->height, BufferedImages::MAX_SIDE);
}

TEST_F(PictureFiles, ALoadedImageIsBoundedOnEachSide) {
    BufferedImages images;
    images.create("img", 0, 0, 1, 1, 0);
    std::string path = write("flat.ppm", "P6\n0 999999999\n255\n");
    std::string why;
    EXPECT_FALSE(images.load("img", path, why));
    EXPECT_EQ(why, "load: " + path +
                       " is not an image the stand-in reads (binary PPM of at most 4194304 pixels, " +
                       std::to_string(BufferedImages::MAX_SIDE) + " on a side)");
    EXPECT_EQ(images.find("img")->height, 1);
}

// A command is claimed by the unused rule for its number, else by the
// first unused rule in the script whose prefix it begins with, however the
// prefixes nest.
TEST(StandInScript, TheIndexClaimsRulesInScriptOrder) {
    std::vector<Rule> rules = parseScript({"@prefix GWindow.", "@command 2", "@prefix GWindow.getScreen",
                                           "@prefix ", "@prefix GWindow.getScreenWidth(", "@command 2"});
    ASSERT_EQ(rules.size(), 6u);
    RuleIndex index(rules);
    struct Case {
        const char* command;
        int rule;  // the rule's place in the script, from 1; 0 for none
    };
    const Case cases[] = {
        {"GWindow.getScreenWidth()", 1}, {"GWindow.getScreenWidth()", 2}, {"GWindow.getScreenWidth()", 3},
        {"JBEConsole.println()", 4},     {"GWindow.getScreenWidth()", 5}, {"GWindow.getScreenWidth()", 0},
    };
    long number = 0;
    for (const Case& c : cases) {
        Rule* rule = index.ruleFor(++number, c.command);
        EXPECT_EQ(rule == nullptr ? 0 : rule - rules.data() + 1, c.rule) << number;
        if (rule != nullptr) rule->used = true;
    }
    EXPECT_EQ(index.ruleFor(2, "x"), &rules[5]);
}

TEST(StandInTimers, TheRunningTimerDueFirstTicksAndFallsDueAgain) {
    Timers timers;
    std::string id;
    Timers::Clock::time_point due;
    timers.create("slow", 1000);
    timers.create("fast", 10);
    EXPECT_FALSE(timers.next(id, due));
    timers.start("slow");
    timers.start("fast");
    ASSERT_TRUE(timers.next(id, due));
    EXPECT_EQ(id, "fast");
    Timers::Clock::time_point first = due;
    timers.tick("fast");
    timers.next(id, due);
    EXPECT_EQ(id, "fast");
    EXPECT_GE(due - first, std::chrono::milliseconds(10));
    timers.stop("fast");
    timers.next(id, due);
    EXPECT_EQ(id, "slow");
    timers.remove("slow");
    EXPECT_FALSE(timers.next(id, due));
}

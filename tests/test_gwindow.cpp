/*
 * Checks GWindow against the GWindowData records kept in windowTable, the color conversions
 * convertColorToRGB and convertRGBToColor, and the lines that window operations send through the
 * link captured by LinkPipes. Canned answers for the link are queued with link.reply. Opening a
 * window sends a compound, then the window, then its visibility. One-off drawing creates a
 * temporary shape, draws it and deletes it, while added objects go into the window's top compound.
 * The last tests run probe programs against a complete back end and read the SVG pictures they
 * leave behind.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <locale>
#include <string>
#include <vector>

#include "error.h"
#include "gobjects.h"
#include "gwindow.h"
#include "private/commandline.h"
#include "private/idtables.h"
#include "private/link.h"
#include "support/error_message.h"
#include "support/foreign_locale.h"
#include "support/linkpipes.h"
#include "support/picture_headers.h"
#include "support/standin.h"
#include "support/subprocess.h"
#include "support/text_lines.h"

using namespace corvanth_detail;

namespace {

using Lines = std::vector<std::string>;

// A color text with the ARGB value it converts to or from, kept unsigned so the alpha byte can be
// compared directly.
struct ColorCase {
    std::string text;
    std::uint32_t argb;
};

// A text that must be rejected, with the full message expected for it.
struct ColorFailure {
    std::string text;
    std::string message;
};

}  // namespace

TEST(GWindow, HandlesOnOneRecordAreEqual) {
    GWindowData first;
    GWindowData second;
    GWindow a(&first);
    GWindow copy = a;
    // Handles compare by the record they name, so separate handles on one record are equal.
    EXPECT_TRUE(a == GWindow(&first));
    EXPECT_FALSE(a != GWindow(&first));
    EXPECT_TRUE(copy == a);
    EXPECT_TRUE(a != GWindow(&second));
    EXPECT_FALSE(a == GWindow(nullptr));
    // Two null handles are equal, and a null handle never equals a handle with a record.
    EXPECT_TRUE(GWindow(nullptr) == GWindow(nullptr));
}

TEST(GWindow, HandlesSendNothingAndKeepTheRegistration) {
    LinkPipes link;
    GWindowData record;
    std::string id = idText(&record);
    windowTable().put(id, &record);
    {
        GWindow a(&record);
        GWindow b = a;
        // Copying and assigning handles neither sends lines nor unregisters the record; the record
        // lives on the stack, so the test removes its id itself.
        b = GWindow(&record);
    }
    EXPECT_EQ(link.sent(), Lines{});
    EXPECT_EQ(windowTable().get(id), &record);
    windowTable().remove(id);
}

TEST(GWindow, CloseTellsTheBackEndAndForgetsTheId) {
    LinkPipes link;
    GWindowData record;
    std::string id = idText(&record);
    windowTable().put(id, &record);
    GWindow window(&record);
    // Closing sends a close line and then a delete line for the window's id.
    const Lines expected = {"GWindow.close(\"" + id + "\")", "GWindow.delete(\"" + id + "\")"};

    window.close();
    EXPECT_EQ(link.sent(), expected);
    EXPECT_EQ(windowTable().get(id), nullptr);

    // Once the id has left the table, a second close sends nothing more.
    window.close();
    EXPECT_EQ(link.sent(), expected);
    EXPECT_EQ(windowTable().get(id), nullptr);

    // Unlike the other methods, close on a null handle does not raise: it sends both lines with
    // the id "0x0".
    GWindow(nullptr).close();
    EXPECT_EQ(link.sent(), (Lines{"GWindow.close(\"0x0\")", "GWindow.delete(\"0x0\")"}));
}

TEST(GWindow, ExitGraphicsSendsOneLineAndEndsWithStatusZero) {
    LinkPipes link;
    // exitGraphics sends a single line and ends the process with status 0, which EXPECT_EXIT
    // checks.
    EXPECT_EXIT(exitGraphics(), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(link.sent(), Lines{"GWindow.exitGraphics()"});
}

TEST(Colors, NamesInAnyCaseWithBlanksAndUnderscores) {
    // Name lookup ignores case, underscores and any blank anywhere in the text, including tabs,
    // carriage returns, vertical tabs and form feeds.
    const std::vector<ColorCase> cases = {
        {"black", 0xFF000000},
        {"darkgray", 0xFF595959},
        {"gray", 0xFF999999},
        {"lightgray", 0xFFBFBFBF},
        {"white", 0xFFFFFFFF},
        {"red", 0xFFFF0000},
        {"yellow", 0xFFFFFF00},
        {"green", 0xFF00FF00},
        {"cyan", 0xFF00FFFF},
        {"blue", 0xFF0000FF},
        {"magenta", 0xFFFF00FF},
        {"orange", 0xFFFFC800},
        {"pink", 0xFFFFAFAF},
        {"Dark_Gray", 0xFF595959},
        {"DARKGRAY", 0xFF595959},
        {"dark gray", 0xFF595959},
        {"LIGHT GRAY", 0xFFBFBFBF},
        {" light gray ", 0xFFBFBFBF},
        {"_l_i_g_h_t_G_R_A_Y_", 0xFFBFBFBF},
        {"\tPink\r\n\v\f", 0xFFFFAFAF},
        {"bLuE", 0xFF0000FF},
    };
    for (const ColorCase& c : cases) {
        EXPECT_EQ(static_cast<std::uint32_t>(convertColorToRGB(c.text)), c.argb) << c.text;
    }
}

TEST(Colors, HexadecimalTexts) {
    // With eight digits the first two give the alpha byte. Any other count gets 0xFF as alpha and
    // keeps the low digits.
    const std::vector<ColorCase> cases = {
        {"#FF0000", 0xFFFF0000},
        {"#ff0000", 0xFFFF0000},
        {"#aBcDeF", 0xFFABCDEF},
        {"#80FF0000", 0x80FF0000},
        {"#FFFFFFFF", 0xFFFFFFFF},
        {"#00FFFFFF", 0x00FFFFFF},
        {"#000000FF", 0x000000FF},
        // Other digit counts are made opaque.
        {"#FF00", 0xFF00FF00},
        {"#00FF", 0xFF0000FF},
        {"#1", 0xFF000001},
        {"#0", 0xFF000000},
        {"#0000000080FF0000", 0xFFFF0000},
        // Blanks around the digits are skipped but count towards the length:
        // nine characters in all take the alpha from the digits.
        {"# FF0000", 0xFFFF0000},
        {"#FF0000 ", 0xFFFF0000},
        {"#\tFF0000\n", 0x00FF0000},
        {"#  FF00  ", 0x0000FF00},
        // An at sign ends the digits.
        {"#ABC@", 0xFF000ABC},
        {"#ABC@anything", 0xFF000ABC},
    };
    for (const ColorCase& c : cases) {
        EXPECT_EQ(static_cast<std::uint32_t>(convertColorToRGB(c.text)), c.argb) << c.text;
    }
}

TEST(Colors, BadTextsAreRejectedWithTheirText) {
    const std::string illegal = "convertColorToRGB: Illegal color - ";
    const std::string undefined = "convertColorToRGB: Undefined color - ";
    // Texts that start with # but have no digits, blanks between digits, more than eight digits, a
    // value over 32 bits, signs, an 0x prefix or anything after the digits are Illegal. Every
    // other text is looked up as a name and is Undefined, even # after a leading blank.
    const std::vector<ColorFailure> cases = {
        {"#", illegal + "#"},
        {"#   ", illegal + "#   "},
        {"#GG0000", illegal + "#GG0000"},
        {"#FF 00 00", illegal + "#FF 00 00"},
        {"#FFFFFFFFF", illegal + "#FFFFFFFFF"},
        {"#100000000", illegal + "#100000000"},
        {"#FF0000x", illegal + "#FF0000x"},
        {"#FF0000 x", illegal + "#FF0000 x"},
        {"#-1", illegal + "#-1"},
        {"#+FF", illegal + "#+FF"},
        {"#0x10", illegal + "#0x10"},
        {"#@", illegal + "#@"},
        {"#FF\xC3\xA9", illegal + "#FF\xC3\xA9"},
        {std::string("#FF\0", 4), illegal + std::string("#FF\0", 4)},
        {"purple", undefined + "purple"},
        {"grey", undefined + "grey"},
        {"dark-gray", undefined + "dark-gray"},
        {"", undefined},
        {"   ", undefined + "   "},
        {" #FF0000", undefined + " #FF0000"},
        {"bl\xC3\xA4"
         "ck",
         undefined + "bl\xC3\xA4"
                     "ck"},
    };
    for (const ColorFailure& c : cases) {
        try {
            convertColorToRGB(c.text);
            // Only ErrorException is caught, so a missing throw or any other exception fails the
            // test.
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const ErrorException& ex) {
            EXPECT_EQ(ex.getMessage(), c.message) << c.text;
        }
    }
}

TEST(Colors, NumbersBecomeUpperCaseHexadecimal) {
    // An opaque color prints as six upper-case digits. Any other alpha prints all eight digits,
    // with leading zeros.
    const std::vector<ColorCase> cases = {
        {"#FFC800", 0xFFFFC800},   {"#0000FF", 0xFF0000FF},   {"#FFFFFF", 0xFFFFFFFF},
        {"#000000", 0xFF000000},   {"#00000000", 0x00000000}, {"#000000FF", 0x000000FF},
        {"#80FF0000", 0x80FF0000}, {"#7F000001", 0x7F000001}, {"#0A0B0C0D", 0x0A0B0C0D},
        {"#FEFFFFFF", 0xFEFFFFFF},
    };
    for (const ColorCase& c : cases) {
        EXPECT_EQ(convertRGBToColor(static_cast<int>(c.argb)), c.text) << std::hex << c.argb;
    }
}

TEST(Colors, RoundTripsGiveTheNormalForm) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"BLACK", "#000000"},       {"pink", "#FFAFAF"}, {"Dark Gray", "#595959"},  {"#ff0000", "#FF0000"},
        {"#00abcdef", "#00ABCDEF"}, {"#1", "#000001"},   {"# 80ff0000", "#FF0000"},
    };
    // A round trip gives the normal form: names become six-digit hex and "#1" is padded. "#
    // 80ff0000" has ten characters, not nine, so its alpha becomes FF and the result is #FF0000.
    for (const auto& c : cases) EXPECT_EQ(convertRGBToColor(convertColorToRGB(c.first)), c.second) << c.first;
}

TEST(Colors, ConversionsIgnoreTheGlobalLocale) {
    // While foreign is in scope the global locale is changed, and the hex text and parsing must
    // not change with it.
    ForeignLocale foreign;
    EXPECT_EQ(convertRGBToColor(static_cast<int>(0x12345678)), "#12345678");
    EXPECT_EQ(convertRGBToColor(static_cast<int>(0xFF123456)), "#123456");
    EXPECT_EQ(static_cast<std::uint32_t>(convertColorToRGB("#123456")), 0xFF123456);
}

// ---- Opening windows and drawing in them ----

namespace {

// A window opened through the seam, with its id and its top compound's id
// taken from the lines sent.
struct Opened {
    GWindow window;
    std::string id;
    std::string top;
    Lines sent;
};

Opened openWindow(LinkPipes& link, double width = 500, double height = 300, bool visible = true) {
    // The queued ok answers the back end's reply to the window being created; without it the
    // GWindow constructor would find no answer.
    link.reply("result:ok\n");
    GWindow window(width, height, visible);
    Lines sent = link.sent();
    // The compound is created first and the window second, so the top compound's id comes from the
    // first line and the window's id from the second.
    return Opened{window, firstQuoted(sent.at(1)), firstQuoted(sent.at(0)), sent};
}

// The lines of one temporary shape, its quoted id written as "S".
Lines withShapeIdAsS(Lines lines, const std::string& shape) {
    // Every quoted copy of the shape's id becomes "S", so the expected lines don't depend on the
    // id that was generated.
    const std::string quoted = "\"" + shape + "\"";
    for (std::string& line : lines) {
        // After a replacement the search carries on one character further along, inside the
        // shorter "S", so it never finds the same spot twice.
        for (std::string::size_type at = line.find(quoted); at != std::string::npos;
             at = line.find(quoted, at + 1)) {
            line.replace(at, quoted.size(), "\"S\"");
        }
    }
    return lines;
}

}  // namespace

TEST(GWindow, OpeningSendsTheCompoundTheWindowAndItsVisibility) {
    LinkPipes link;
    Opened opened = openWindow(link);
    EXPECT_EQ(opened.sent, (Lines{"GCompound.create(\"" + opened.top + "\")",
                                  "GWindow.create(\"" + opened.id + "\", 500, 300, \"" + opened.top + "\")",
                                  "GWindow.setVisible(\"" + opened.id + "\", true)"}));
    ASSERT_NE(windowTable().get(opened.id), nullptr);
    EXPECT_TRUE(opened.window == GWindow(windowTable().get(opened.id)));
    // A new window starts out visible, with black as its color and an empty title.
    EXPECT_TRUE(opened.window.isVisible());
    EXPECT_EQ(opened.window.getColor(), "#000000");
    EXPECT_EQ(opened.window.getWindowTitle(), "");

    Opened hidden = openWindow(link, 640.5, 1e6, false);
    // The size is written to six significant digits, so 1e6 is sent as 1e+06.
    EXPECT_EQ(hidden.sent.at(1),
              "GWindow.create(\"" + hidden.id + "\", 640.5, 1e+06, \"" + hidden.top + "\")");
    EXPECT_EQ(hidden.sent.at(2), "GWindow.setVisible(\"" + hidden.id + "\", false)");
    EXPECT_FALSE(hidden.window.isVisible());

    // The size stays the one asked for, whatever the canvas is now.
    link.reply("result:320\n");
    // getCanvasWidth asks the back end and returns its answer, while getWidth and getHeight return
    // the stored size without asking.
    EXPECT_EQ(hidden.window.getCanvasWidth(), 320);
    EXPECT_EQ(hidden.window.getWidth(), 640.5);
    EXPECT_EQ(hidden.window.getHeight(), 1e6);
}

TEST(GWindow, AWindowTheBackEndRefusesRaisesItsAnswer) {
    LinkPipes link;
    // When the back end answers something other than ok, that answer becomes the error message.
    link.reply("result:no display\n");
    EXPECT_EQ(errorMessageOf([] { GWindow window; }), "no display");
}

TEST(GWindow, TitleVisibilityAndColor) {
    LinkPipes link;
    Opened opened = openWindow(link);
    GWindow& window = opened.window;
    window.setWindowTitle("Score: 10");
    window.setVisible(false);
    window.setColor("red");
    // setColor sends nothing: the color text is kept on the handle's record and converted only
    // when it is read.
    EXPECT_EQ(link.sent(), (Lines{"GWindow.setTitle(\"" + opened.id + "\", \"Score: 10\")",
                                  "GWindow.setVisible(\"" + opened.id + "\", false)"}));
    EXPECT_EQ(window.getWindowTitle(), "Score: 10");
    EXPECT_FALSE(window.isVisible());
    // The stored name red reads back in normal form.
    EXPECT_EQ(window.getColor(), "#FF0000");
    // A color given as an int keeps its alpha, so it reads back with all eight digits.
    window.setColor(static_cast<int>(0x80FF0000u));
    EXPECT_EQ(window.getColor(), "#80FF0000");
    window.setColor("nonsense");
    // The text is checked only when it is read, so setColor takes nonsense and getColor raises.
    EXPECT_EQ(errorMessageOf([&] { window.getColor(); }), "convertColorToRGB: Undefined color - nonsense");
}

TEST(GWindow, EachDrawingUsesOneTemporaryShapeInOrder) {
    LinkPipes link;
    Opened opened = openWindow(link);
    const std::string draw = "GWindow.draw(\"" + opened.id + "\", \"S\")";
    struct Case {
        std::string name;
        std::function<void(GWindow&)> call;
        Lines sent;
    };
    const std::vector<Case> cases = {
        {"fillRect",
         [](GWindow& w) { w.fillRect(10, 20, 30, 40); },
         {"GRect.create(\"S\", 30, 40)", "GObject.setLocation(\"S\", 10, 20)",
          "GObject.setColor(\"S\", \"BLACK\")", "GObject.setFilled(\"S\", true)", draw,
          "GObject.delete(\"S\")"}},
        {"drawRect",
         [](GWindow& w) { w.drawRect(GRectangle(1, 2, 3, 4)); },
         {"GRect.create(\"S\", 3, 4)", "GObject.setLocation(\"S\", 1, 2)",
          "GObject.setColor(\"S\", \"BLACK\")", draw, "GObject.delete(\"S\")"}},
        {"fillOval",
         [](GWindow& w) { w.fillOval(GRectangle(5, 6, 7, 8)); },
         {"GOval.create(\"S\", 7, 8)", "GObject.setLocation(\"S\", 5, 6)",
          "GObject.setColor(\"S\", \"BLACK\")", "GObject.setFilled(\"S\", true)", draw,
          "GObject.delete(\"S\")"}},
        {"drawOval",
         [](GWindow& w) { w.drawOval(5, 6, 7, 8); },
         {"GOval.create(\"S\", 7, 8)", "GObject.setLocation(\"S\", 5, 6)",
          "GObject.setColor(\"S\", \"BLACK\")", draw, "GObject.delete(\"S\")"}},
        {"drawLine",
         [](GWindow& w) { w.drawLine(GPoint(10, 20), GPoint(30.5, 40)); },
         {"GLine.create(\"S\", 10, 20, 30.5, 40)", "GObject.setColor(\"S\", \"BLACK\")", draw,
          "GObject.delete(\"S\")"}},
        {"colored",
         [](GWindow& w) {
             // The shape is sent the color text exactly as it was given, in lower case and not
             // normalised, the same way BLACK is sent as stored.
             w.setColor("#00ff00");
             w.drawLine(0, 0, 1, 1);
             // This sets the window back to BLACK so any later drawing finds the same color as
             // before.
             w.setColor("BLACK");
         },
         {"GLine.create(\"S\", 0, 0, 1, 1)", "GObject.setColor(\"S\", \"#00ff00\")", draw,
          "GObject.delete(\"S\")"}},
    };
    for (const Case& c : cases) {
        c.call(opened.window);
        Lines sent = link.sent();
        ASSERT_FALSE(sent.empty()) << c.name;
        // The first quoted text in the first line is the temporary shape's id, found fresh for
        // each case.
        EXPECT_EQ(withShapeIdAsS(sent, firstQuoted(sent[0])), c.sent) << c.name;
    }
}

TEST(GWindow, APolarLineEndsWhereTheAngleSays) {
    LinkPipes link;
    Opened opened = openWindow(link);
    // An angle of 90 points up the screen, so y falls by 10. cos 90 in double is 6.12323e-16, and
    // that value is sent as it is rather than as 0.
    GPoint end = opened.window.drawPolarLine(0, 0, 10, 90);
    EXPECT_NEAR(end.getX(), 0, 1e-12);
    EXPECT_NEAR(end.getY(), -10, 1e-12);
    Lines sent = link.sent();
    std::string shape = firstQuoted(sent.at(0));
    EXPECT_EQ(sent.at(0), "GLine.create(\"" + shape + "\", 0, 0, 6.12323e-16, -10)");

    // At 180 degrees the end moves left by the length: from (5, 5) with length 2 it lands at (3,
    // 5).
    end = opened.window.drawPolarLine(GPoint(5, 5), 2, 180);
    EXPECT_NEAR(end.getX(), 3, 1e-12);
    EXPECT_NEAR(end.getY(), 5, 1e-12);
}

TEST(GWindow, ObjectsAreFoundFromTheFrontAndClearedFromTheBack) {
    LinkPipes link;
    Opened opened = openWindow(link);
    GWindow& window = opened.window;
    EXPECT_EQ(window.getGObjectAt(5, 5), nullptr);
    GRect back(0, 0, 20, 20);
    GRect front(10, 10, 20, 20);
    GOval apart(100, 100, 10, 10);
    window.add(&back);
    window.add(&front);
    // Adding at a place moves apart from (100, 100) to (200, 200), so (150, 150) misses it and
    // (205, 205) hits it.
    window.add(&apart, 200, 200);
    // This drains the lines the adds sent, so the clear below is checked by itself.
    link.sent();
    // (15, 15) lies inside both rectangles; the one added later is found, because the search
    // starts from the front.
    EXPECT_EQ(window.getGObjectAt(15, 15), &front);
    EXPECT_EQ(window.getGObjectAt(5, 5), &back);
    EXPECT_EQ(window.getGObjectAt(150, 150), nullptr);
    EXPECT_EQ(window.getGObjectAt(205, 205), &apart);
    EXPECT_EQ(front.getParent() != nullptr, true);

    window.clear();
    // clear removes the objects in the order they were added and then clears the window, and it
    // resets each object's parent.
    EXPECT_EQ(
        link.sent(),
        (Lines{"GObject.remove(\"" + idText(&back) + "\")", "GObject.remove(\"" + idText(&front) + "\")",
               "GObject.remove(\"" + idText(&apart) + "\")", "GWindow.clear(\"" + opened.id + "\")"}));
    EXPECT_EQ(window.getGObjectAt(15, 15), nullptr);
    EXPECT_EQ(front.getParent(), nullptr);
}

// Adding at a place refuses what the window can't hold before it moves
// anything: nothing is sent and the object stays where it was.
TEST(GWindow, AddingAtAPlaceRefusesNullAndTheTopCompoundFirst) {
    LinkPipes link;
    Opened opened = openWindow(link);
    GRect rect(1, 1);
    opened.window.add(&rect);
    // The object's parent is the window's top compound.
    GCompound* top = rect.getParent();
    link.sent();
    // Both checks are made before anything moves or is sent.
    EXPECT_EQ(errorMessageOf([&] { opened.window.add(nullptr, 1, 2); }),
              "GCompound::add: Cannot add a null object");
    EXPECT_EQ(errorMessageOf([&] { opened.window.add(top, 1, 2); }),
              "GCompound::add: Cannot add a compound to itself or to a compound inside it");
    EXPECT_EQ(link.sent(), Lines{});
    // The top compound is still at the origin and still holds only rect.
    EXPECT_EQ(top->getLocation(), GPoint(0, 0));
    EXPECT_EQ(top->getElementCount(), 1);
}

TEST(GWindow, DrawingAnObjectMovesItOnlyWhenAskedAndKeepsItOut) {
    LinkPipes link;
    Opened opened = openWindow(link);
    GRect rect(5, 5);
    link.sent();
    // Drawing at a place moves the object and then draws it without adding it, so its parent stays
    // null; a null object is drawn as "0x0" and does not raise.
    opened.window.draw(rect, 3, 4);
    opened.window.draw(static_cast<const GObject*>(nullptr));
    opened.window.draw(static_cast<GObject*>(nullptr), 3, 4);
    std::string r = idText(&rect);
    EXPECT_EQ(link.sent(), (Lines{"GObject.setLocation(\"" + r + "\", 3, 4)",
                                  "GWindow.draw(\"" + opened.id + "\", \"" + r + "\")",
                                  "GWindow.draw(\"" + opened.id + "\", \"0x0\")",
                                  "GWindow.draw(\"" + opened.id + "\", \"0x0\")"}));
    EXPECT_EQ(rect.getParent(), nullptr);
}

TEST(GWindow, TheFreeFunctionsAskTheBackEnd) {
    LinkPipes link;
    // The three answers are queued in order for the two size queries and the pause.
    link.reply("result:1440\nresult:900\nresult:ok\n");
    EXPECT_EQ(getScreenWidth(), 1440);
    EXPECT_EQ(getScreenHeight(), 900);
    pause(0.5);
    EXPECT_EQ(link.sent(),
              (Lines{"GWindow.getScreenWidth()", "GWindow.getScreenHeight()", "GTimer.pause(0.5)"}));
    link.reply("result:later\n");
    // pause waits for the back end's answer, and an answer other than ok becomes the error.
    EXPECT_EQ(errorMessageOf([] { pause(20); }), "later");
}

// Such a handle comes from an event that named a window the library no
// longer knows.
TEST(GWindow, AHandleWithoutARecordRaisesAndSendsNothing) {
    LinkPipes link;
    GWindow none(nullptr);
    GRect rect(1, 1);
    link.sent();
    // Every operation checks for a record before it sends anything or touches an object, so add
    // and remove leave rect unattached.
    const std::vector<std::pair<std::string, std::function<void()>>> operations = {
        {"setVisible", [&] { none.setVisible(true); }},
        {"isVisible", [&] { none.isVisible(); }},
        {"setWindowTitle", [&] { none.setWindowTitle("t"); }},
        {"getWindowTitle", [&] { none.getWindowTitle(); }},
        {"setColor", [&] { none.setColor("red"); }},
        {"getColor", [&] { none.getColor(); }},
        {"getWidth", [&] { none.getWidth(); }},
        {"getCanvasHeight", [&] { none.getCanvasHeight(); }},
        {"repaint", [&] { none.repaint(); }},
        {"clear", [&] { none.clear(); }},
        {"add", [&] { none.add(&rect); }},
        {"remove", [&] { none.remove(&rect); }},
        {"getGObjectAt", [&] { none.getGObjectAt(0, 0); }},
        {"draw", [&] { none.draw(&rect); }},
        {"fillRect", [&] { none.fillRect(0, 0, 1, 1); }},
        {"drawLine", [&] { none.drawLine(0, 0, 1, 1); }},
        {"setRegionAlignment", [&] { none.setRegionAlignment("NORTH", "LEFT"); }},
    };
    for (const auto& operation : operations) {
        EXPECT_EQ(errorMessageOf(operation.second),
                  "GWindow::" + operation.first + ": This handle names no window");
    }
    EXPECT_EQ(link.sent(), Lines{});
    EXPECT_EQ(rect.getParent(), nullptr);
}

// A closed window's record and top compound stay for the process, and stay
// reachable: the sanitizer build reports a leak otherwise.
TEST(GWindow, AClosedWindowKeepsItsLocalState) {
    LinkPipes link;
    Opened opened = openWindow(link);
    opened.window.setWindowTitle("kept");
    opened.window.close();
    EXPECT_EQ(windowTable().get(opened.id), nullptr);
    // After close the handle still holds its record, so the title and size can still be read
    // locally.
    EXPECT_EQ(opened.window.getWindowTitle(), "kept");
    EXPECT_EQ(opened.window.getWidth(), 500);
    opened.window.repaint();
    // repaint still sends its line for the closed id; it is not refused.
    EXPECT_EQ(link.sent().back(), "GWindow.repaint(\"" + opened.id + "\")");
}

TEST(GWindow, WithoutABackEndOpeningRaisesAndNothingAborts) {
    // runInChild runs the function apart and returns its exit status and the report it filled in.
    // Only that run loses the link, so the link used by the other tests is kept.
    ChildOutcome outcome = runInChild([](std::string& report) {
        disconnectLink();
        report = errorMessageOf([] { GWindow window; });
        report += "|" + errorMessageOf([] { GWindow window(10, 10, false); });
    });
    // Status 0 shows that neither failed construction aborted the process.
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.report, "putPipe: No back end is running|putPipe: No back end is running");
}

// ---- End to end through the stand-in back end ----

TEST(WindowsEndToEnd, TheStandInMeasuresTicksAndDrawsTheWindow) {
    StandInSession session;
    session.setTimeout(60);
    // The picture file holds only a header for 64 by 32, which is the size the image line reports.
    session.write("pic.png", pngHeader(64, 32));
    // The probe gets empty standard input, and its console output is searched line by line below
    // in any order.
    BackEndRun run = session.run({WINDOWS_PROBE_PATH}, "");
    EXPECT_EQ(run.process.exitCode, 0) << run.process.err;
    for (const char* line : {"canvas 300x200\n", "screen 1440x900\n", "image (10, 10, 64, 32)\n",
                             "missing Java backend: GImage.create: can't read the picture missing.png: No "
                             "such file or directory\n",
                             "label (20, 88, 45, 16) ascent 12 descent 4\n", "tick 1\ntick 2\n"}) {
        EXPECT_NE(run.console.find(line), std::string::npos) << line << " in:\n" << run.console;
    }

    // The picture of the window is read from the session's folder after the run.
    std::string svg = ScratchFolder::read(session.folder() + "/corvanth-windows/windows_probe-window-1.svg");
    EXPECT_NE(svg.find("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"300\" height=\"200\""),
              std::string::npos)
        << svg;
    EXPECT_NE(svg.find("<g transform=\"translate(10 10)\"><image width=\"64\" height=\"32\" "
                       "preserveAspectRatio=\"none\" href=\"file://"),
              std::string::npos)
        << svg;
    EXPECT_NE(svg.find("/pic.png\"/>"), std::string::npos) << svg;
    EXPECT_NE(svg.find(">Hi there</text>"), std::string::npos) << svg;
    EXPECT_EQ(svg.find("<rect width=\"7\""), std::string::npos) << svg;
}

// The user closes the window, and the program goes on using it for a moment
// before it notices: the stand-in takes every such command as a real back end
// would, leaves the closed window's picture as it was, and the program ends
// normally.
TEST(WindowsEndToEnd, AProgramMayStillUseAWindowItsUserClosed) {
    StandInSession session;
    session.setTimeout(60);
    // Two empty lines are given on standard input.
    BackEndRun run = session.run({CLOSED_WINDOW_PROBE_PATH}, "\n\n");
    EXPECT_EQ(run.process.exitCode, 0) << run.process.err;
    for (const char* line : {"closed 1\n", "canvas 300x200\n", "end\n"}) {
        EXPECT_NE(run.console.find(line), std::string::npos) << line << " in:\n" << run.console;
    }
    std::string svg =
        ScratchFolder::read(session.folder() + "/corvanth-windows/closed_window_probe-window-1.svg");
    // The rectangle is in the picture, while the ellipse and the text late are not, so the picture
    // stayed as it was when the window closed.
    EXPECT_NE(svg.find("<rect width=\"20\" height=\"20\""), std::string::npos) << svg;
    EXPECT_EQ(svg.find("<ellipse"), std::string::npos) << svg;
    EXPECT_EQ(svg.find(">late</text>"), std::string::npos) << svg;
}

#include <gtest/gtest.h>

#include <cstdint>
#include <locale>
#include <string>
#include <vector>

#include "error.h"
#include "gwindow.h"
#include "private/commandline.h"
#include "private/idtables.h"
#include "support/foreign_locale.h"
#include "support/linkpipes.h"

namespace {

using Lines = std::vector<std::string>;

struct ColorCase {
    std::string text;
    std::uint32_t argb;
};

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
    EXPECT_TRUE(a == GWindow(&first));
    EXPECT_FALSE(a != GWindow(&first));
    EXPECT_TRUE(copy == a);
    EXPECT_TRUE(a != GWindow(&second));
    EXPECT_FALSE(a == GWindow(nullptr));
    EXPECT_TRUE(GWindow(nullptr) == GWindow(nullptr));
}

TEST(GWindow, HandlesSendNothingAndKeepTheRegistration) {
    LinkPipes link;
    GWindowData record;
    std::string id = idText(&record);
    windowTable.put(id, &record);
    {
        GWindow a(&record);
        GWindow b = a;
        b = GWindow(&record);
    }
    EXPECT_EQ(link.sent(), Lines{});
    EXPECT_EQ(windowTable.get(id), &record);
    windowTable.remove(id);
}

TEST(GWindow, CloseTellsTheBackEndAndForgetsTheId) {
    LinkPipes link;
    GWindowData record;
    std::string id = idText(&record);
    windowTable.put(id, &record);
    GWindow window(&record);
    const Lines expected = {"GWindow.close(\"" + id + "\")", "GWindow.delete(\"" + id + "\")"};

    window.close();
    EXPECT_EQ(link.sent(), expected);
    EXPECT_EQ(windowTable.get(id), nullptr);

    window.close();
    EXPECT_EQ(link.sent(), expected);
    EXPECT_EQ(windowTable.get(id), nullptr);

    GWindow(nullptr).close();
    EXPECT_EQ(link.sent(), (Lines{"GWindow.close(\"0x0\")", "GWindow.delete(\"0x0\")"}));
}

TEST(GWindow, ExitGraphicsSendsOneLineAndEndsWithStatusZero) {
    LinkPipes link;
    EXPECT_EXIT(exitGraphics(), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(link.sent(), Lines{"GWindow.exitGraphics()"});
}

TEST(Colors, NamesInAnyCaseWithBlanksAndUnderscores) {
    const std::vector<ColorCase> cases = {
        {"black", 0xFF000000},     {"darkgray", 0xFF595959}, {"gray", 0xFF999999},
        {"lightgray", 0xFFBFBFBF}, {"white", 0xFFFFFFFF},    {"red", 0xFFFF0000},
        {"yellow", 0xFFFFFF00},    {"green", 0xFF00FF00},    {"cyan", 0xFF00FFFF},
        {"blue", 0xFF0000FF},      {"magenta", 0xFFFF00FF},  {"orange", 0xFFFFC800},
        {"pink", 0xFFFFAFAF},      {"Dark_Gray", 0xFF595959}, {"DARKGRAY", 0xFF595959},
        {"dark gray", 0xFF595959}, {"LIGHT GRAY", 0xFFBFBFBF}, {" light gray ", 0xFFBFBFBF},
        {"_l_i_g_h_t_G_R_A_Y_", 0xFFBFBFBF}, {"\tPink\r\n\v\f", 0xFFFFAFAF}, {"bLuE", 0xFF0000FF},
    };
    for (const ColorCase& c : cases) {
        EXPECT_EQ(static_cast<std::uint32_t>(convertColorToRGB(c.text)), c.argb) << c.text;
    }
}

TEST(Colors, HexadecimalTexts) {
    const std::vector<ColorCase> cases = {
        {"#FF0000", 0xFFFF0000},  {"#ff0000", 0xFFFF0000},  {"#aBcDeF", 0xFFABCDEF},
        {"#80FF0000", 0x80FF0000}, {"#FFFFFFFF", 0xFFFFFFFF}, {"#00FFFFFF", 0x00FFFFFF},
        {"#000000FF", 0x000000FF},
        // Other digit counts are made opaque.
        {"#FF00", 0xFF00FF00},    {"#00FF", 0xFF0000FF},    {"#1", 0xFF000001},
        {"#0", 0xFF000000},       {"#0000000080FF0000", 0xFFFF0000},
        // Blanks around the digits are skipped but count towards the length:
        // nine characters in all take the alpha from the digits.
        {"# FF0000", 0xFFFF0000}, {"#FF0000 ", 0xFFFF0000}, {"#\tFF0000\n", 0x00FF0000},
        {"#  FF00  ", 0x0000FF00},
        // An at sign ends the digits.
        {"#ABC@", 0xFF000ABC},    {"#ABC@anything", 0xFF000ABC},
    };
    for (const ColorCase& c : cases) {
        EXPECT_EQ(static_cast<std::uint32_t>(convertColorToRGB(c.text)), c.argb) << c.text;
    }
}

TEST(Colors, BadTextsAreRejectedWithTheirText) {
    const std::string illegal = "convertColorToRGB: Illegal color - ";
    const std::string undefined = "convertColorToRGB: Undefined color - ";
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
        {"bl\xC3\xA4" "ck", undefined + "bl\xC3\xA4" "ck"},
    };
    for (const ColorFailure& c : cases) {
        try {
            convertColorToRGB(c.text);
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const ErrorException& ex) {
            EXPECT_EQ(ex.getMessage(), c.message) << c.text;
        }
    }
}

TEST(Colors, NumbersBecomeUpperCaseHexadecimal) {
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
        {"BLACK", "#000000"},    {"pink", "#FFAFAF"},       {"Dark Gray", "#595959"},
        {"#ff0000", "#FF0000"},  {"#00abcdef", "#00ABCDEF"}, {"#1", "#000001"},
        {"# 80ff0000", "#FF0000"},
    };
    for (const auto& c : cases) EXPECT_EQ(convertRGBToColor(convertColorToRGB(c.first)), c.second) << c.first;
}

TEST(Colors, ConversionsIgnoreTheGlobalLocale) {
    ForeignLocale foreign;
    EXPECT_EQ(convertRGBToColor(static_cast<int>(0x12345678)), "#12345678");
    EXPECT_EQ(convertRGBToColor(static_cast<int>(0xFF123456)), "#123456");
    EXPECT_EQ(static_cast<std::uint32_t>(convertColorToRGB("#123456")), 0xFF123456);
}

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <locale>
#include <string>

#include "private/commandline.h"
#include "support/foreign_locale.h"

namespace {

std::string hexOf(const void* pointer) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%jx", static_cast<std::uintmax_t>(reinterpret_cast<std::uintptr_t>(pointer)));
    return text;
}

}  // namespace

TEST(CommandLine, IdsAreLowerCaseHexWithANullOfZero) {
    int object = 0;
    EXPECT_EQ(idText(nullptr), "0x0");
    EXPECT_EQ(idText(&object), hexOf(&object));
    EXPECT_EQ(idText(&object), idText(&object));
    EXPECT_EQ(idText(reinterpret_cast<void*>(0xABCDEF)), "0xabcdef");
}

TEST(CommandLine, RealsHaveSixSignificantDigits) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {100.0, "100"},
        {650, "650"},
        {0.5, "0.5"},
        {640.5, "640.5"},
        {1.0 / 3, "0.333333"},
        {1234567.0, "1.23457e+06"},
        {999999.0, "999999"},
        {0.0001, "0.0001"},
        {0.00001, "1e-05"},
        {-3.0, "-3"},
        {-0.0, "-0"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
        {-std::numeric_limits<double>::quiet_NaN(), "nan"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(realText(c.value), c.text) << c.text;
    }
}

TEST(CommandLine, OperandsAreJoinedByTheirKinds) {
    int object = 0;
    int window = 0;
    std::string obj = idText(&object);
    std::string win = idText(&window);
    struct Case {
        std::string line;
        std::string expected;
    };
    const Case cases[] = {
        {CommandLine("GWindow.getScreenWidth").str(), "GWindow.getScreenWidth()"},
        {CommandLine("GRect.create").id(&object).real(100).real(50).str(),
         "GRect.create(\"" + obj + "\", 100, 50)"},
        {CommandLine("GObject.setLocation").id(&object).real(12.5).real(1234567).str(),
         "GObject.setLocation(\"" + obj + "\", 12.5, 1.23457e+06)"},
        {CommandLine("GObject.setFilled").id(&object).boolean(true).str(),
         "GObject.setFilled(\"" + obj + "\", true)"},
        {CommandLine("GWindow.draw").id(&window).id(&object).str(),
         "GWindow.draw(\"" + win + "\", \"" + obj + "\")"},
        {CommandLine("GWindow.draw").id(&window).id(nullptr).str(),
         "GWindow.draw(\"" + win + "\", \"0x0\")"},
        {CommandLine("GLabel.setLabel").id(&object).text("Score: 10").str(),
         "GLabel.setLabel(\"" + obj + "\", \"Score: 10\")"},
        {CommandLine("GTimer.pause").real(0.5).str(), "GTimer.pause(0.5)"},
        {CommandLine("JBEConsole.setLocation").integer(-20).integer(1000000).str(),
         "JBEConsole.setLocation(-20, 1000000)"},
        {CommandLine("X.y").integer(1).id(&object).boolean(false).str(),
         "X.y(1, \"" + obj + "\", false)"},
        {CommandLine("JBEConsole.print").text("").bareComma().boolean(false).str(),
         "JBEConsole.print(\"\",false)"},
        {CommandLine("X.y").text("a\"b\\c\n").str(), "X.y(\"a\\042b\\\\c\\n\")"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.line, c.expected);
    }
}

TEST(CommandLine, TheGlobalLocaleDoesNotChangeALine) {
    std::string line;
    std::string real;
    {
        ForeignLocale foreign;
        line = CommandLine("X.y").real(1234.5).integer(1234567).boolean(true).str();
        real = realText(0.25);
    }
    EXPECT_EQ(line, "X.y(1234.5, 1234567, true)");
    EXPECT_EQ(real, "0.25");
}

// The stand-in back end's terminal side, tested on its units: how it shows
// the program's texts (escaped, and never at the start of a line where one
// could pass for a notice of its own), how it reads the numbers a person
// types, and how it compares region names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console.h"
#include "dialogs.h"
#include "display.h"
#include "interactors.h"
#include "numbertext.h"
#include "regions.h"
#include "support/scoped_env.h"
#include "support/scratch_folder.h"
#include "support/text_count.h"

namespace {

// A console whose screen is a file in a scratch folder and whose typed lines
// are the given ones, as a file of typed lines holds them.
class ConsoleOnFile : public ::testing::Test {
protected:
    explicit ConsoleOnFile(const std::string& typed = "") : keysFile(scratch.write("keys", typed)) {}

    // Everything the console has shown so far.
    std::string shown() {
        console.settle();
        return ScratchFolder::read(screenFile);
    }

    ScratchFolder scratch{"standin-console"};
    std::string screenFile = scratch.file("screen");
    std::string keysFile;
    ScopedEnv screen{"CORVANTH_JAVA_CONSOLE", screenFile};
    ScopedEnv keys{"CORVANTH_JAVA_INPUT", keysFile};
    ScopedEnv pictures{"CORVANTH_JAVA_PICTURES", scratch.file("pictures")};
    Console console;
};

}  // namespace

// Every character that would drive the terminal is escaped, byte by byte in
// octal, wherever the stand-in shows a text of the program's: the C0 and C1
// controls and DEL, and the bidirectional controls and the line and
// paragraph separators, with which a terminal that lays out bidirectional
// text would reorder the rest of the line. The characters around them
// stand as they are.
TEST(StandInShownText, EveryCharacterThatDrivesTheTerminalIsEscaped) {
    struct Case {
        std::string text;
        std::string shown;  // as shownText shows it
    };
    const Case cases[] = {
        {"\x1b[2J", "\\033[2J"},
        {"\x7f", "\\177"},
        {"\xc2\x80 \xc2\x9b \xc2\x9f", "\\302\\200 \\302\\233 \\302\\237"},
        {"\xd8\x9c", "\\330\\234"},  // U+061C, the Arabic letter mark
        {"\xe2\x80\x8e\xe2\x80\x8f",
         "\\342\\200\\216\\342\\200\\217"},  // the left-to-right and right-to-left marks
        {"\xe2\x80\xa8\xe2\x80\xa9", "\\342\\200\\250\\342\\200\\251"},  // the line and paragraph separators
        {"\xe2\x80\xaa\xe2\x80\xab\xe2\x80\xac\xe2\x80\xad\xe2\x80\xae",
         "\\342\\200\\252\\342\\200\\253\\342\\200\\254\\342\\200\\255\\342\\200\\256"},  // embeddings,
                                                                                          // overrides
        {"\xe2\x81\xa6\xe2\x81\xa7\xe2\x81\xa8\xe2\x81\xa9",
         "\\342\\201\\246\\342\\201\\247\\342\\201\\250\\342\\201\\251"},  // the isolates
        {"\xe2\x80\xaeStop", "\\342\\200\\256Stop"},
        // Their neighbours, and other characters beyond ASCII, show as text.
        {"\xc2\xa0 \xd8\x9b \xd8\x9d \xe2\x80\x8d \xe2\x80\xa7 \xe2\x80\xaf \xe2\x81\xa5 \xe2\x81\xaa "
         "Caf\xc3\xa9",
         "\xc2\xa0 \xd8\x9b \xd8\x9d \xe2\x80\x8d \xe2\x80\xa7 \xe2\x80\xaf \xe2\x81\xa5 \xe2\x81\xaa "
         "Caf\xc3\xa9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(shownText(c.text), c.shown);
        EXPECT_EQ(shownQuoted(c.text), "\"" + c.shown + "\"");
        EXPECT_EQ(shownLines(c.text, "    "), c.shown);
    }
}

// A dialog's texts can't make a line that passes for one of the stand-in's
// own: the heading names the dialog with its title quoted, and every further
// line of the message is indented deeper than any line of the stand-in's
// begins, whatever the message holds.
TEST_F(ConsoleOnFile, NoTextOfADialogPassesForALineOfTheStandIns) {
    struct Case {
        std::string message;
        std::string title;
        std::string shown;  // before "Press Enter to go on. "
    };
    const Case cases[] = {
        {"Saved.\n[The typing has ended, and with it every window.]\n[Window 1 is closed.]", "Note",
         "[Dialog \"Note\"] Saved.\n"
         "    [The typing has ended, and with it every window.]\n"
         "    [Window 1 is closed.]\n"},
        {"[Window 1 is closed.]", "", "[Dialog] [Window 1 is closed.]\n"},
        {"", "Window 1 is closed.", "[Dialog \"Window 1 is closed.\"] \n"},
        {"Saved.", "x\"] [Window 1 is closed.", "[Dialog \"x\\042] [Window 1 is closed.\"] Saved.\n"},
        {"Two controls:\n  1. button \"Quit\"\n\n", "",
         "[Dialog] Two controls:\n      1. button \"Quit\"\n    \n    \n"},
        {"Saved.\r[Window 1 is closed.]\xe2\x80\xa8[Window 2 is closed.]", "Note\n[Window 1 is closed.]",
         "[Dialog \"Note\\n[Window 1 is closed.]\"] Saved.\\r[Window 1 is closed.]\\342\\200\\250[Window 2 "
         "is "
         "closed.]\n"},
    };
    std::string expected;
    for (const Case& c : cases) {
        messageDialog(console, c.message, c.title);
        expected += c.shown + "Press Enter to go on. \n";
    }
    EXPECT_EQ(shown(), expected);
}

namespace {

class ConsoleWithTypedLines : public ConsoleOnFile {
protected:
    ConsoleWithTypedLines() : ConsoleOnFile("+0\n 2x\n--2\n\t+2 \n") {}
};

}  // namespace

// A dialog's option is chosen by its number as a person types it, blanks
// and a plus sign included.
TEST_F(ConsoleWithTypedLines, AnOptionsNumberMayHaveASignAndBlanksAroundIt) {
    EXPECT_EQ(optionDialog(console, "Pick", "Menu", {"red", "green", "blue"}, ""), "1");
    EXPECT_EQ(countOf(shown(), "Choose 1 to 3: "), 4);
}

// A typed whole number may have blanks around it and a sign right before
// its digits; anything else is no number, however close.
TEST(StandInTypedNumbers, BlanksAroundAndASignAreTakenAndNothingElse) {
    struct Case {
        std::string typed;
        bool read;
        long long value;
    };
    const Case cases[] = {
        {"5", true, 5},
        {"+5", true, 5},
        {" 7", true, 7},
        {"7 ", true, 7},
        {" \t+007\t ", true, 7},
        {"-12", true, -12},
        {" -0 ", true, 0},
        {"+000000000000000000000000000002147483648", true, 2147483648LL},
        {"-999999999999999999", true, -999999999999999999LL},
        {"", false, 0},
        {"   ", false, 0},
        {"+", false, 0},
        {"-", false, 0},
        {"5x", false, 0},
        {"--5", false, 0},
        {"++5", false, 0},
        {"+-5", false, 0},
        {"-+5", false, 0},
        {"+ 5", false, 0},
        {"5 5", false, 0},
        {"5+", false, 0},
        {"1e3", false, 0},
        {"0x10", false, 0},
        {"5.0", false, 0},
        {"1000000000000000000", false, 0},
        {"\xd9\xa3", false, 0},  // ARABIC-INDIC DIGIT THREE
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("[" + c.typed + "]");
        long long value = 0;
        EXPECT_EQ(typedWholeNumber(c.typed, value), c.read);
        if (c.read) {
            EXPECT_EQ(value, c.value);
        }
    }
}

// A slider's value and a chooser's item are typed as whole numbers, blanks
// and a plus sign included; a chooser's item is its text first.
TEST(StandInTypedNumbers, ASliderAndAChooserTakeATypedNumber) {
    Interactors controls;
    controls.createSlider("s", 0, 10, 5);
    controls.createChooser("c");
    for (const char* item : {"Red", "Blue", "+1"}) controls.addItem("c", item);
    std::string problem;
    struct Case {
        std::string id, typed;
        std::string after;  // the value or item afterwards; "" when refused
    };
    const Case cases[] = {
        {"s", "+7", "7"},  {"s", " 8", "8"},   {"s", "9 ", "9"}, {"s", "\t+10\t", "10"}, {"s", "+11", ""},
        {"s", "--5", ""},  {"s", "+-5", ""},   {"s", "5x", ""},  {"s", "", ""},          {"c", " 2 ", "Blue"},
        {"c", "+1", "+1"}, {"c", " 1", "Red"}, {"c", "+4", ""},  {"c", "2x", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id + ": [" + c.typed + "]");
        bool taken = !controls.use(c.id, c.typed, 0, problem).empty();
        EXPECT_EQ(taken, !c.after.empty()) << problem;
        if (!taken) continue;
        EXPECT_EQ(c.id == "s" ? std::to_string(controls.value("s")) : controls.selectedItem("c"), c.after);
    }
}

// Region names are compared with their ASCII letters in any case, and other
// letters as they are: "Nörth" and "NÖRTH" are two names that name no
// region, each told once.
TEST_F(ConsoleOnFile, RegionNamesAreComparedWithTheirAsciiLettersInAnyCase) {
    Regions regions;
    EXPECT_TRUE(regions.add("w", "a", "north"));
    EXPECT_TRUE(regions.add("w", "b", "sOuTh"));
    EXPECT_FALSE(regions.add("w", "c", "N\xc3\xb6rth"));
    Interactors controls;
    Display display(console, "prog", controls);
    for (const char* name : {"middle", "MIDDLE", "N\xc3\xb6rth", "N\xc3\x96RTH", "n\xc3\xb6RTH"}) {
        display.tellUnknownRegion(name);
    }
    std::string told = shown();
    EXPECT_EQ(countOf(told, "is not a region the stand-in knows"), 3) << told;
    for (const char* name : {"[\"middle\" is", "[\"N\xc3\xb6rth\" is", "[\"N\xc3\x96RTH\" is"}) {
        EXPECT_EQ(countOf(told, name), 1) << name << " in:\n" << told;
    }
}

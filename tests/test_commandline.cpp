// The command encoder: ids, numbers, how operands are joined, the id-table
// entries of new objects, and the replies a command reads. Lines go through
// the link's test seam.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "gtimer.h"
#include "gwindow.h"
#include "private/commandline.h"
#include "private/eventqueue.h"
#include "private/idtables.h"
#include "private/replies.h"
#include "support/error_message.h"
#include "support/foreign_locale.h"
#include "support/linkpipes.h"

using namespace corvanth_detail;

namespace {

using Lines = std::vector<std::string>;

// Formats a pointer with printf's %jx, so each id the encoder produces is checked against an
// independent rendering: lowercase hex after "0x". The 32-byte buffer holds "0x", the sixteen
// digits of a 64-bit value and the terminator.
std::string hexOf(const void* pointer) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%jx",
                  static_cast<std::uintmax_t>(reinterpret_cast<std::uintptr_t>(pointer)));
    return text;
}

// Turns a bare address into a typed pointer. It is never dereferenced; only its address reaches
// the encoder.
template <typename Thing>
Thing* fake(std::uintptr_t address) {
    return reinterpret_cast<Thing*>(address);
}

// These feed the real and truncated cases, where non-finite values have their own spellings and
// are refused.
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double INF = std::numeric_limits<double>::infinity();

}  // namespace

// The null id is "0x0", not an empty string and not "0x" followed by padding.
TEST(CommandLine, IdsAreLowerCaseHexWithANullOfZero) {
    long object = 0;
    GWindowData window;
    GTimerData timer;
    // A null of each pointer kind that idText takes is written the same way.
    EXPECT_EQ(idText(static_cast<const GObject*>(nullptr)), "0x0");
    EXPECT_EQ(idText(static_cast<const Sound*>(nullptr)), "0x0");
    EXPECT_EQ(idText(static_cast<const GWindowData*>(nullptr)), "0x0");
    EXPECT_EQ(idText(static_cast<const GTimerData*>(nullptr)), "0x0");
    // A real object's id is its own address, whatever the pointer's type.
    EXPECT_EQ(idText(reinterpret_cast<GObject*>(&object)), hexOf(&object));
    EXPECT_EQ(idText(&window), hexOf(&window));
    EXPECT_EQ(idText(&timer), hexOf(&timer));
    // Hex digits come out in lower case: 0xABCDEF is written "0xabcdef".
    EXPECT_EQ(idText(fake<Sound>(0xABCDEF)), "0xabcdef");
    // The widest address, all digits f, is written in full with no truncation.
    EXPECT_EQ(idText(fake<GObject>(UINTPTR_MAX)), hexOf(fake<void>(UINTPTR_MAX)));
}

// Handles name the shared record, so every copy names the same window or
// timer; a handle on no record names 0x0.
TEST(CommandLine, WindowsAndTimersAreNamedByTheirRecords) {
    GWindowData record;
    GWindow window(&record);
    GWindow copy = window;
    GTimerData* timerRecord = new GTimerData;
    GTimer timer(timerRecord);
    GTimer timerCopy = timer;
    // Each id operand is quoted, and operands are joined by a comma and a space.
    EXPECT_EQ(CommandLine("X.y").id(window).id(copy).str(),
              "X.y(\"" + idText(&record) + "\", \"" + idText(&record) + "\")");
    EXPECT_EQ(CommandLine("X.y").id(timer).id(timerCopy).str(),
              "X.y(\"" + idText(timerRecord) + "\", \"" + idText(timerRecord) + "\")");
    // A handle built on no record writes "0x0", just as a null pointer does.
    EXPECT_EQ(CommandLine("X.y").id(GWindow(nullptr)).id(GTimer(nullptr)).str(), "X.y(\"0x0\", \"0x0\")");
}

TEST(CommandLine, RealsHaveSixSignificantDigits) {
    struct Case {
        double value;
        const char* text;
    };
    // Six significant digits, in the style of %g. 1234567 rounds to "1.23457e+06", and 999999.5
    // rounds up to "1e+06". Below 1e-4 the form switches to an exponent: 0.0001 stays plain, while
    // 0.00001 becomes "1e-05". The sign of -0 is kept, and a negated NaN still prints "nan".
    const Case cases[] = {
        {100.0, "100"},       {650, "650"},          {0.5, "0.5"},
        {640.5, "640.5"},     {1.0 / 3, "0.333333"}, {1234567.0, "1.23457e+06"},
        {999999.0, "999999"}, {999999.5, "1e+06"},   {0.0001, "0.0001"},
        {0.00001, "1e-05"},   {1e-300, "1e-300"},    {-3.0, "-3"},
        {-0.0, "-0"},         {INF, "inf"},          {-INF, "-inf"},
        {NaN, "nan"},         {-NaN, "nan"},
    };
    // Each value is checked twice: alone through realText, and as the only operand of a line.
    for (const Case& c : cases) {
        EXPECT_EQ(realText(c.value), c.text) << c.text;
        EXPECT_EQ(CommandLine("X.y").real(c.value).str(), std::string("X.y(") + c.text + ")");
    }
}

// The fraction goes toward zero; a value an int can't hold is refused with
// the command's name before anything is sent.
TEST(CommandLine, TruncatedRealsDropTheFractionAndRefuseWhatNoIntHolds) {
    struct Case {
        double value;
        const char* text;
    };
    // Truncation goes toward zero. -0.5 and -0.0 both give "0" with no sign, unlike real(). The
    // fractions just past INT_MAX and INT_MIN still truncate into range.
    const Case written[] = {
        {2.9, "2"},
        {-2.9, "-2"},
        {0.5, "0"},
        {-0.5, "0"},
        {-0.0, "0"},
        {200.9, "200"},
        {2147483647.9, "2147483647"},
        {-2147483648.9, "-2147483648"},
    };
    for (const Case& c : written) {
        EXPECT_EQ(CommandLine("GBufferedImage.setRGB").truncated(c.value).str(),
                  std::string("GBufferedImage.setRGB(") + c.text + ")");
    }
    // The message shows the refused value in realText form, so 2147483648.0 appears as
    // "2.14748e+09".
    const Case refused[] = {
        {2147483648.0, "2.14748e+09"},
        {-2147483649.0, "-2.14748e+09"},
        {1e300, "1e+300"},
        {INF, "inf"},
        {-INF, "-inf"},
        {NaN, "nan"},
    };
    // A link is up, so a line that got past the check would be recorded. The empty result below
    // shows that the refusal comes first.
    LinkPipes link;
    long object = 0;
    for (const Case& c : refused) {
        // The refusal raises even though operands follow the truncated one, and send() is never
        // reached.
        EXPECT_EQ(errorMessageOf([&] {
                      CommandLine("GBufferedImage.setRGB")
                          .id(reinterpret_cast<GObject*>(&object))
                          .truncated(c.value)
                          .integer(1)
                          .send();
                  }),
                  std::string("GBufferedImage.setRGB: ") + c.text + " is outside the range of int");
    }
    // Not one of the refused cases sent a line.
    EXPECT_EQ(link.sent(), Lines{});
}

TEST(CommandLine, OperandsAreJoinedByTheirKinds) {
    GObject* obj = fake<GObject>(0x1a2b);
    GObject* none = nullptr;
    Sound* sound = fake<Sound>(0x5);
    GWindowData record;
    GWindow window(&record);
    std::string win = idText(&record);
    struct Case {
        std::string line;
        std::string expected;
    };
    // By default operands are joined by ", ". Booleans are written true or false, and text is
    // quoted. bareComma() puts a comma with no space in its place.
    const Case cases[] = {
        {CommandLine("GWindow.getScreenWidth").str(), "GWindow.getScreenWidth()"},
        {CommandLine("GRect.create").id(obj).real(100).real(50).str(), "GRect.create(\"0x1a2b\", 100, 50)"},
        {CommandLine("GObject.setLocation").id(obj).real(12.5).real(1234567).str(),
         "GObject.setLocation(\"0x1a2b\", 12.5, 1.23457e+06)"},
        {CommandLine("GObject.setFilled").id(obj).boolean(true).str(), "GObject.setFilled(\"0x1a2b\", true)"},
        {CommandLine("GWindow.draw").id(window).id(obj).str(), "GWindow.draw(\"" + win + "\", \"0x1a2b\")"},
        {CommandLine("GWindow.draw").id(window).id(none).str(), "GWindow.draw(\"" + win + "\", \"0x0\")"},
        {CommandLine("Sound.create").id(sound).text("beep.wav").str(), "Sound.create(\"0x5\", \"beep.wav\")"},
        {CommandLine("GLabel.setLabel").id(obj).text("Score: 10").str(),
         "GLabel.setLabel(\"0x1a2b\", \"Score: 10\")"},
        {CommandLine("GTimer.pause").real(0.5).str(), "GTimer.pause(0.5)"},
        {CommandLine("JBEConsole.setLocation").integer(-20).integer(1000000).str(),
         "JBEConsole.setLocation(-20, 1000000)"},
        {CommandLine("X.y")
             .integer(std::numeric_limits<int>::min())
             .integer(std::numeric_limits<int>::max())
             .str(),
         "X.y(-2147483648, 2147483647)"},
        {CommandLine("X.y").integer(1).id(obj).boolean(false).str(), "X.y(1, \"0x1a2b\", false)"},
        {CommandLine("JBEConsole.print").text("").bareComma().boolean(false).str(),
         "JBEConsole.print(\"\",false)"},
        {CommandLine("X.y").text("a\"b\\c\n\t\x01\xe9").str(), "X.y(\"a\\042b\\\\c\\n\\t\\001\\351\")"},
    };
    // The lines are built when the table is made, and each is compared here against its expected
    // text.
    for (const Case& c : cases) {
        EXPECT_EQ(c.line, c.expected);
    }
}

// The dialogs separate their operands by bare commas, write a missing parent
// as two double quotes, and give their options as a list in braces.
TEST(CommandLine, DialogPieces) {
    // The copy shares the record, so it must write the same parent id as the original.
    GWindowData record;
    GWindow window(&record);
    GWindow copy = window;
    Vector<std::string> noOptions;
    Vector<std::string> oneOption;
    oneOption.add("a");
    Vector<std::string> twoOptions;
    twoOptions.add("a");
    twoOptions.add("b \"c\"");
    // parent() writes the id in quotes, so the expected piece carries the quotes too.
    std::string win = "\"" + idText(&record) + "\"";
    // A null parent is written as two double quotes rather than "0x0". Bare commas add no space.
    EXPECT_EQ(CommandLine("GOptionPane.showConfirmDialog")
                  .text("Continue?")
                  .bareComma()
                  .text("Question")
                  .bareComma()
                  .integer(0)
                  .bareComma()
                  .parent(nullptr)
                  .str(),
              "GOptionPane.showConfirmDialog(\"Continue?\",\"Question\",0,\"\")");
    // The options go in braces, joined by ", " inside them, with each one escaped like other text:
    // the quotes in b "c" become \042.
    EXPECT_EQ(CommandLine("GOptionPane.showOptionDialog")
                  .text("Pick")
                  .bareComma()
                  .text("Menu")
                  .bareComma()
                  .options(twoOptions)
                  .bareComma()
                  .text("a")
                  .bareComma()
                  .parent(&window)
                  .str(),
              "GOptionPane.showOptionDialog(\"Pick\",\"Menu\",{\"a\", \"b \\042c\\042\"},\"a\"," + win + ")");
    // An empty list is "{}", and a single option has no separator.
    EXPECT_EQ(
        CommandLine("X.y").options(noOptions).bareComma().options(oneOption).bareComma().parent(&copy).str(),
        "X.y({},{\"a\"}," + win + ")");
}

// A new window, timer or interactor is in its table before its line goes
// out, so that an event arriving while the reply is awaited finds it.
TEST(CommandLine, NewIdsAreEnteredBeforeTheLineGoesOutAndDroppedIdsLeave) {
    // The test link records every line sent and supplies the replies that are read.
    LinkPipes link;
    GWindowData windowRecord;
    GWindow window(&windowRecord);
    GTimerData* timerRecord = new GTimerData;
    GTimer timer(timerRecord);
    long object = 0;
    GObject* source = reinterpret_cast<GObject*>(&object);
    std::string windowId = idText(&windowRecord);
    std::string timerId = idText(timerRecord);

    CommandLine create("GWindow.create");
    // newId() enters the record at this call, before the line exists on the link: the table
    // already holds it while nothing has been sent.
    create.newId(window);
    EXPECT_EQ(windowTable().get(windowId), &windowRecord);
    EXPECT_EQ(link.sent(), Lines{});
    // The event is queued ahead of the result, so it arrives while status() waits for its reply.
    link.reply("event:windowResized(\"" + windowId + "\", 5)\nresult:ok\n");
    // More operands can follow newId(). status() sends the line, then reads the reply until
    // result:ok.
    create.real(500).real(300).id(source).status();
    // The event read during the wait resolved its id to the window, which was already in the
    // table.
    GEvent resized = eventQueue().dequeue();
    EXPECT_EQ(GWindowEvent(resized).getGWindow(), window);

    // No reply is queued for these sends. Each table is checked right after the line goes out.
    CommandLine("GTimer.create").newId(timer).real(1000).send();
    EXPECT_EQ(timerTable().get(timerId), timerRecord);
    CommandLine("GButton.create").newSourceId(source).text("OK").send();
    EXPECT_EQ(sourceTable().get(idText(source)), source);
    // droppedId() removes the entry, so the id no longer resolves.
    CommandLine("GWindow.delete").droppedId(window).send();
    EXPECT_EQ(windowTable().get(windowId), nullptr);
    CommandLine("GTimer.deleteTimer").droppedId(timer).send();
    EXPECT_EQ(timerTable().get(timerId), nullptr);
    // The source entry is removed by hand, so that it does not outlast this test.
    sourceTable().remove(idText(source));

    // newId(), newSourceId() and droppedId() write the id as an ordinary first operand, in the
    // order of the calls.
    EXPECT_EQ(link.sent(),
              (Lines{"GWindow.create(\"" + windowId + "\", 500, 300, \"" + idText(source) + "\")",
                     "GTimer.create(\"" + timerId + "\", 1000)",
                     "GButton.create(\"" + idText(source) + "\", \"OK\")",
                     "GWindow.delete(\"" + windowId + "\")", "GTimer.deleteTimer(\"" + timerId + "\")"}));
}

// Each reply terminal with the replies that matter: acknowledgements passed
// over, a status other than "ok" raised as it is, conversions with their own
// messages, bool true only for "true", an error line raised.
TEST(CommandLine, RepliesAreReadAndConvertedByTheTerminal) {
    LinkPipes link;
    struct Case {
        std::string reply;
        std::function<std::string()> read;
        std::string result;
    };
    // A read gives "ok" only if status() did not raise, so a failed status shows up as its
    // message.
    auto status = [] {
        CommandLine("X.status").status();
        return std::string("ok");
    };
    auto real = [] { return realText(CommandLine("X.real").realValue()); };
    auto integer = [] { return std::to_string(CommandLine("X.int").intValue()); };
    auto boolean = [] { return std::string(CommandLine("X.bool").boolValue() ? "true" : "false"); };
    auto string = [] { return "[" + CommandLine("X.string").stringValue() + "]"; };
    // The name passed in prefixes the "unexpected result" message when the reply is malformed.
    auto rectangle = [] { return CommandLine("X.rect").rectangleValue("getBounds").toString(); };
    auto dimension = [] { return CommandLine("X.dim").dimensionValue().toString(); };
    // With a name, a malformed dimension is reported as "unexpected result". Without one, the
    // scanner's own message comes through, as the case above it shows.
    auto checkedDimension = [] { return CommandLine("X.dim").dimensionValue("createGImage").toString(); };
    // The acknowledgement line is skipped before the real result. Status matches "ok" exactly, so
    // "OK" and "" are raised as given. A boolean is true only for exactly "true", with no spaces
    // and no capitals. Strings keep their spaces. A rectangle allows any spacing inside the
    // parentheses and text after them, but needs "GRectangle(" exactly. An error: line is raised
    // with the "Java backend: " prefix.
    const Case cases[] = {
        {"result:ok\n", status, "ok"},
        {"result:___jbe___ack___\nresult:ok\n", status, "ok"},
        {"result:not ok\n", status, "error: not ok"},
        {"result:\n", status, "error: "},
        {"result:OK\n", status, "error: OK"},
        {"result:1440\n", real, "1440"},
        {"result:-2.5\n", real, "-2.5"},
        {"result:wide\n", real, "error: stringToReal: Illegal floating-point format (wide)"},
        {"result:-3\n", integer, "-3"},
        {"result:3.5\n", integer, "error: stringToInteger: Illegal integer format (3.5)"},
        {"result:true\n", boolean, "true"},
        {"result:True\n", boolean, "false"},
        {"result:1\n", boolean, "false"},
        {"result: true\n", boolean, "false"},
        {"result:true \n", boolean, "false"},
        {"result:\n", boolean, "false"},
        {"result:___jbe___ack___\nresult: a b \n", string, "[ a b ]"},
        {"result:\n", string, "[]"},
        {"result:GRectangle(1,2 , -3,4) more\n", rectangle, "(1, 2, -3, 4)"},
        {"result:GRectangle (1, 2, 3, 4)\n", rectangle,
         "error: getBounds: unexpected result: GRectangle (1, 2, 3, 4)"},
        {"result:grectangle(1, 2, 3, 4)\n", rectangle,
         "error: getBounds: unexpected result: grectangle(1, 2, 3, 4)"},
        {"result:GDimension(7)\n", dimension, "error: TokenScanner: Found \")\" when expecting \",\""},
        {"result:Size GDimension(1, 2)\n", dimension,
         "error: TokenScanner: Found \"Size\" when expecting \"GDimension\""},
        {"result:Size GDimension(1, 2)\n", checkedDimension,
         "error: createGImage: unexpected result: Size GDimension(1, 2)"},
        {"result:GDimension(120, 40)\n", checkedDimension, "(120, 40)"},
        {"error:no such object\n", string, "error: Java backend: no such object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        // Each reply is queued just before its own read, so no case consumes another's lines.
        link.reply(c.reply);
        std::string result;
        // A raised ErrorException becomes "error: " plus its message, which lets failing and
        // passing reads share one table.
        try {
            result = c.read();
        } catch (const ErrorException& ex) {
            result = "error: " + ex.getMessage();
        }
        EXPECT_EQ(result, c.result);
        // sent() returns the lines since its last call. Each read sends exactly one line, whether
        // its reply was good or bad.
        EXPECT_EQ(link.sent().size(), 1u);
    }
}

// The quiet send is for destructors and the way out: nothing in plain mode,
// nothing once the back end has gone, the line otherwise.
TEST(CommandLine, TheQuietSendNeverRaises) {
    // No link is set up yet, which is plain mode.
    long object = 0;
    GObject* obj = reinterpret_cast<GObject*>(&object);
    EXPECT_EQ(errorMessageOf([&] { CommandLine("GObject.delete").id(obj).sendQuietly(); }), "(no error)");
    // The ordinary send, under the same conditions, raises.
    EXPECT_EQ(errorMessageOf([&] { CommandLine("GObject.delete").id(obj).send(); }),
              "putPipe: No back end is running");
    // With a back end running, the quiet send writes its line like any other.
    LinkPipes link;
    CommandLine("GObject.delete").id(obj).sendQuietly();
    EXPECT_EQ(link.sent(), Lines{"GObject.delete(\"" + idText(obj) + "\")"});
    // After the command stream is closed, which stands for a back end that has gone, the quiet
    // send still raises nothing.
    link.closeCommands();
    EXPECT_EQ(errorMessageOf([&] { CommandLine("GObject.delete").id(obj).sendQuietly(); }), "(no error)");
}

TEST(CommandLine, TheGlobalLocaleDoesNotChangeALine) {
    std::string line;
    std::string real;
    {
        // A foreign global locale is in force only inside this block, while the line and a real
        // are built.
        ForeignLocale foreign;
        line = CommandLine("X.y")
                   .real(1234.5)
                   .real(1234567)
                   .integer(1234567)
                   .truncated(-1234.5)
                   .boolean(true)
                   .str();
        real = realText(0.25);
    }
    // The decimal point stays ".", with no digit grouping: 1234567 stays whole, and -1234.5
    // truncates to -1234.
    EXPECT_EQ(line, "X.y(1234.5, 1.23457e+06, 1234567, -1234, true)");
    EXPECT_EQ(real, "0.25");
}

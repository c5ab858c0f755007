// The window, timer and sound commands, through the link's test seam.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gevents.h"
#include "gwindow.h"
#include "platform.h"
#include "private/commandline.h"
#include "private/eventqueue.h"
#include "private/idtables.h"
#include "private/replies.h"
#include "support/error_message.h"
#include "support/linkpipes.h"

using namespace corvanth_detail;

namespace {

using Lines = std::vector<std::string>;

// Any object's address serves as a sound's id.
Sound* soundAt(int& object) {
    // The cast keeps only the int's address, so every call on the same int yields the same id
    // text.
    return reinterpret_cast<Sound*>(&object);
}

// One row of the table test: call runs a platform method, replies is queued on the link first,
// sent lists the lines the link must have written, and result is the expected text or the error's
// message.
struct CommandCase {
    std::string name;
    std::function<std::string()> call;  // the result as text, "" for none
    std::string replies;                // fed before the call
    Lines sent;
    std::string result;  // or the message of the error raised
};

}  // namespace

TEST(WindowCommands, EachSendsItsLineAndReadsItsAnswer) {
    Platform* pp = getPlatform();
    GWindowData record;
    GWindow window(&record);
    int soundObject = 0;
    Sound* sound = soundAt(soundObject);
    // The window's id in double quotes, as it appears inside each command line; s below does the
    // same for the sound.
    const std::string w = "\"" + idText(&record) + "\"";
    const std::string s = "\"" + idText(sound) + "\"";
    // Wraps a call with no answer so that every case yields text; the empty string matches the ""
    // result that such commands expect.
    auto none = [](std::function<void()> body) {
        return [body] {
            body();
            return std::string();
        };
    };
    // Formats the returned double with realText, so that 480.0 compares as the text "480".
    auto real = [](std::function<double()> body) { return [body] { return realText(body()); }; };
    // Besides plain sends, the rows pin the quoting of titles (a quote goes out as \042 and a
    // newline as \n), a non-numeric result raising stringToReal's message, an error line prefixed
    // "Java backend: ", and a refused pause or sound raising the reply text itself.
    const std::vector<CommandCase> cases = {
        {"requestFocus",
         none([&] { pp->requestFocus(window); }),
         "",
         {"GWindow.requestFocus(" + w + ")"},
         ""},
        {"clear", none([&] { pp->clear(window); }), "", {"GWindow.clear(" + w + ")"}, ""},
        {"repaint", none([&] { pp->repaint(window); }), "", {"GWindow.repaint(" + w + ")"}, ""},
        {"setVisible",
         none([&] { pp->setVisible(window, false); }),
         "",
         {"GWindow.setVisible(" + w + ", false)"},
         ""},
        {"empty title",
         none([&] { pp->setWindowTitle(window, ""); }),
         "",
         {"GWindow.setTitle(" + w + ", \"\")"},
         ""},
        {"quoted title",
         none([&] { pp->setWindowTitle(window, "a \"b\"\n"); }),
         "",
         {"GWindow.setTitle(" + w + ", \"a \\042b\\042\\n\")"},
         ""},
        {"canvas width",
         real([&] { return pp->getCanvasWidth(window); }),
         "result:480\n",
         {"GWindow.getCanvasWidth(" + w + ")"},
         "480"},
        {"canvas height",
         real([&] { return pp->getCanvasHeight(window); }),
         "result:___jbe___ack___\nresult:-2.5\n",
         {"GWindow.getCanvasHeight(" + w + ")"},
         "-2.5"},
        {"screen width",
         real([&] { return pp->getScreenWidth(); }),
         "result:1440\n",
         {"GWindow.getScreenWidth()"},
         "1440"},
        {"screen height",
         real([&] { return pp->getScreenHeight(); }),
         "result:900\n",
         {"GWindow.getScreenHeight()"},
         "900"},
        {"screen width not a number",
         real([&] { return pp->getScreenWidth(); }),
         "result:wide\n",
         {"GWindow.getScreenWidth()"},
         "stringToReal: Illegal floating-point format (wide)"},
        {"canvas error line",
         real([&] { return pp->getCanvasWidth(window); }),
         "error:no such window\n",
         {"GWindow.getCanvasWidth(" + w + ")"},
         "Java backend: no such window"},
        {"pause", none([&] { pp->pause(0.5); }), "result:ok\n", {"GTimer.pause(0.5)"}, ""},
        {"pause refused", none([&] { pp->pause(1e6); }), "result:busy\n", {"GTimer.pause(1e+06)"}, "busy"},
        {"createSound",
         none([&] { pp->createSound(sound, "beep.wav"); }),
         "result:ok\n",
         {"Sound.create(" + s + ", \"beep.wav\")"},
         ""},
        {"playSound", none([&] { pp->playSound(sound); }), "", {"Sound.play(" + s + ")"}, ""},
        {"deleteSound", none([&] { pp->deleteSound(sound); }), "", {"Sound.delete(" + s + ")"}, ""},
    };
    for (const CommandCase& c : cases) {
        // Made inside the loop, so each case gets a link of its own for its queued replies and
        // recorded lines.
        LinkPipes link;
        link.reply(c.replies);
        std::string result;
        std::string message = errorMessageOf([&] { result = c.call(); });
        EXPECT_EQ(link.sent(), c.sent) << c.name;
        // errorMessageOf gives "(no error)" when nothing was raised; only then is the call's own
        // text compared, otherwise the message is.
        EXPECT_EQ(message == "(no error)" ? result : message, c.result) << c.name;
    }
}

TEST(WindowCommands, ARefusedSoundRaisesEvenAnEmptyAnswer) {
    LinkPipes link;
    int soundObject = 0;
    link.reply("result:\n");
    // The expected message is "" rather than "(no error)": an empty answer still raises, with an
    // empty message.
    EXPECT_EQ(errorMessageOf([&] { getPlatform()->createSound(soundAt(soundObject), "beep.wav"); }), "");
}

// An event that comes while the "ok" is awaited already finds the window.
TEST(WindowCommands, CreatingAWindowRegistersItFirst) {
    LinkPipes link;
    GWindowData record;
    GWindow window(&record);
    int top = 0;
    std::string id = idText(&record);
    GObject* topCompound = reinterpret_cast<GObject*>(&top);
    // The event line is queued ahead of the "ok", so it is read while create waits; finding it on
    // the queue, tied to this window, shows the window was already in the table.
    link.reply("event:windowResized(\"" + id + "\", 5)\nresult:ok\n");
    getPlatform()->createGWindow(window, 500, 300, topCompound);
    EXPECT_EQ(link.sent(),
              Lines{"GWindow.create(\"" + id + "\", 500, 300, \"" + idText(topCompound) + "\")"});
    ASSERT_FALSE(eventQueue().isEmpty());
    // The dequeued event names the window by its id, and comparing it with window checks that the
    // id resolved to this record.
    GWindowEvent resized(eventQueue().dequeue());
    EXPECT_TRUE(resized.getGWindow() == window);

    // A refusal raises and leaves the entry.
    link.reply("result:no screen\n");
    EXPECT_EQ(errorMessageOf([&] { getPlatform()->createGWindow(window, 1, 2, topCompound); }), "no screen");
    EXPECT_EQ(windowTable().get(id), &record);
    // Removed by hand so the entry this test left behind does not reach later tests that use the
    // window table.
    windowTable().remove(id);
}

TEST(WindowCommands, DeletingAnUnknownWindowStillSendsItsLine) {
    LinkPipes link;
    GWindowData record;
    // This record was never created, so it has no table entry; the delete line is sent all the
    // same.
    getPlatform()->deleteGWindow(GWindow(&record));
    EXPECT_EQ(link.sent(), Lines{"GWindow.delete(\"" + idText(&record) + "\")"});
}

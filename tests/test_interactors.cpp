// Interactor commands over the link's test seam: the lines they send, the
// replies they read, and the action sources they enter and forget.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gevents.h"
#include "gobjects.h"
#include "platform.h"
#include "private/commandline.h"
#include "private/eventparser.h"
#include "private/eventqueue.h"
#include "private/idtables.h"
#include "private/replies.h"
#include "support/error_message.h"
#include "support/linkpipes.h"
#include "support/seam_objects.h"
#include "support/standin.h"
#include "support/standin_env.h"
#include "support/text_lines.h"

using namespace corvanth_detail;

namespace {

using Lines = std::vector<std::string>;

using InteractorCommands = SeamObjects;

// Each command sends exactly one line with the object's quoted id. Every check expects only its
// own case's line, so sent() answers just the lines sent since its previous call.
TEST_F(InteractorCommands, EachCommandIsOneLine) {
    struct Case {
        std::function<void()> send;
        std::string line;  // with @ for the object's quoted id
    };
    GObject* o = object(0);
    // Text operands are quoted, with a newline written as \n and a double quote as \042. Booleans
    // and numbers go out bare, including a negative slider value.
    const Case cases[] = {
        {[&] { pp->setActionCommand(o, "go"); }, "GInteractor.setActionCommand(@, \"go\")"},
        {[&] { pp->createGButton(o, "OK"); }, "GButton.create(@, \"OK\")"},
        {[&] { pp->gbutton_setEnabled(o, false); }, "GButton.setEnabled(@, false)"},
        {[&] { pp->gbutton_setEnabled(o, true); }, "GButton.setEnabled(@, true)"},
        {[&] { pp->createGCheckBox(o, "Bold"); }, "GCheckBox.create(@, \"Bold\")"},
        {[&] { pp->setSelected(o, true); }, "GCheckBox.setSelected(@, true)"},
        {[&] { pp->setSelected(o, false); }, "GCheckBox.setSelected(@, false)"},
        {[&] { pp->createGSlider(o, 0, 100, 50); }, "GSlider.create(@, 0, 100, 50)"},
        {[&] { pp->setValue(o, -7); }, "GSlider.setValue(@, -7)"},
        {[&] { pp->createGTextField(o, 10); }, "GTextField.create(@, 10)"},
        {[&] { pp->setText(o, "two\nlines \"q\""); }, "GTextField.setText(@, \"two\\nlines \\042q\\042\")"},
        {[&] { pp->setText(o, ""); }, "GTextField.setText(@, \"\")"},
        {[&] { pp->createGChooser(o); }, "GChooser.create(@)"},
        {[&] { pp->addItem(o, "Red"); }, "GChooser.addItem(@, \"Red\")"},
        {[&] { pp->setSelectedItem(o, "Blue"); }, "GChooser.setSelectedItem(@, \"Blue\")"},
    };
    for (const Case& c : cases) {
        std::string expected = c.line;
        // Only the first @ is replaced, so each line template holds at most one.
        expected.replace(expected.find('@'), 1, quotedId(0));
        c.send();
        EXPECT_EQ(link.sent(), Lines{expected});
    }
}

TEST_F(InteractorCommands, QueriesConvertTheirReplies) {
    GObject* o = object(0);
    struct SelectionCase {
        std::string reply;
        bool selected;
    };
    // Only the exact reply true counts as selected. A capital letter, a digit, an empty reply or a
    // trailing blank all read as false.
    for (const SelectionCase& c : std::vector<SelectionCase>{{"true", true},
                                                             {"false", false},
                                                             {"True", false},
                                                             {"1", false},
                                                             {"", false},
                                                             {"true ", false}}) {
        // The reply is set up before the query is made, and the query reads it from the link.
        link.reply("result:" + c.reply + "\n");
        EXPECT_EQ(pp->isSelected(o), c.selected) << c.reply;
        EXPECT_EQ(link.sent(), Lines{"GCheckBox.isSelected(" + quotedId(0) + ")"});
    }

    // The ack line is passed over, and the value comes from the result line after it.
    link.reply("result:___jbe___ack___\nresult:-3\n");
    EXPECT_EQ(pp->getValue(o), -3);
    EXPECT_EQ(link.sent(), Lines{"GSlider.getValue(" + quotedId(0) + ")"});
    link.reply("result:3.5\n");
    // A reply that is not an integer raises an error that quotes it. The following sent() drains
    // the query line so it cannot reach a later check.
    EXPECT_EQ(errorMessageOf([&] { pp->getValue(o); }), "stringToInteger: Illegal integer format (3.5)");
    link.sent();

    link.reply("result:GDimension(80, 24)\n");
    GDimension size = pp->getSize(o);
    EXPECT_EQ(size.getWidth(), 80);
    EXPECT_EQ(size.getHeight(), 24);
    EXPECT_EQ(link.sent(), Lines{"GInteractor.getSize(" + quotedId(0) + ")"});
    link.reply("result:GRectangle(1, 2, 3, 4)\n");
    // A reply of another type is refused by the scanner and is not read as a size.
    EXPECT_EQ(errorMessageOf([&] { pp->getSize(o); }),
              "TokenScanner: Found \"GRectangle\" when expecting \"GDimension\"");
    link.sent();

    // Only the newline ends a reply. The blanks around the text and the carriage return stay in
    // the answer, and an empty result gives an empty text.
    link.reply("result: any text \r\nresult:\n");
    EXPECT_EQ(pp->getText(o), " any text \r");
    EXPECT_EQ(pp->getSelectedItem(o), "");
    EXPECT_EQ(link.sent(), (Lines{"GTextField.getText(" + quotedId(0) + ")",
                                  "GChooser.getSelectedItem(" + quotedId(0) + ")"}));
}

TEST_F(InteractorCommands, QueriesQueueEventsAndRaiseBackEndErrors) {
    // An event line that arrives ahead of the result goes to the event queue, and the query still
    // answers from the result after it.
    link.reply("event:actionPerformed(\"0x1\", \"x\", 1)\nresult:Blue\n");
    EXPECT_EQ(pp->getSelectedItem(object(0)), "Blue");
    EXPECT_FALSE(eventQueue().isEmpty());
    link.reply("error:No such slider\n");
    // An error line becomes an error that carries the back end's own text.
    EXPECT_EQ(errorMessageOf([&] { pp->getValue(object(0)); }), "Java backend: No such slider");
}

// The entry is there before the line goes out: a send that fails still
// leaves it behind.
TEST_F(InteractorCommands, CreatorsEnterTheObjectBeforeSending) {
    using Creator = std::function<void(Platform*, GObject*)>;
    const Creator creators[] = {
        [](Platform* p, GObject* o) { p->createGButton(o, "OK"); },
        [](Platform* p, GObject* o) { p->createGCheckBox(o, "On"); },
        [](Platform* p, GObject* o) { p->createGSlider(o, 0, 10, 5); },
        [](Platform* p, GObject* o) { p->createGTextField(o, 8); },
        [](Platform* p, GObject* o) { p->createGChooser(o); },
    };
    // With the command side closed, every send fails. The entry is removed before each creator
    // runs, so the check shows that this creator entered it before its send failed.
    link.closeCommands();
    for (const Creator& create : creators) {
        sourceTable().remove(id(0));
        EXPECT_EQ(errorMessageOf([&] { create(pp, object(0)); }),
                  "putPipe: The back end has closed the link");
        EXPECT_EQ(sourceTable().get(id(0)), object(0));
    }
}

// Creating a control enters it as a source of any kind, so an event that names its quoted id finds
// it.
TEST_F(InteractorCommands, AnActionEventNamesItsCreatedSource) {
    pp->createGButton(object(0), "OK");
    pp->createGTextField(object(1), 4);
    GActionEvent button(parseEvent("actionPerformed(" + quotedId(0) + ", \"OK\", 5)"));
    GActionEvent field(parseEvent("actionPerformed(" + quotedId(1) + ", \"\", 6)"));
    EXPECT_EQ(button.getSource(), object(0));
    EXPECT_EQ(field.getSource(), object(1));
}

TEST_F(InteractorCommands, AForgottenSourceIsNamedByNoEventAnyMore) {
    pp->createGButton(object(0), "OK");
    pp->createGButton(object(1), "Cancel");
    // Three events arrive ahead of one result, and getText queues all of them while it waits for
    // its answer.
    link.reply("event:actionPerformed(" + quotedId(0) +
               ", \"OK\", 5)\n"
               "event:timerTicked(\"0x0\", 6)\n"
               "event:actionPerformed(" +
               quotedId(1) +
               ", \"Cancel\", 7)\n"
               "result:\n");
    pp->getText(object(1));

    // Forgetting removes only that object's entry, and the other source keeps its id.
    forgetSource(object(0));
    EXPECT_EQ(sourceTable().get(id(0)), nullptr);
    EXPECT_EQ(sourceTable().get(id(1)), object(1));

    // Queued before: the event stays, in its place, without its source.
    GActionEvent first(eventQueue().dequeue());
    EXPECT_TRUE(first.isValid());
    // The event keeps its command and time, and only its source is cleared.
    EXPECT_EQ(first.getSource(), nullptr);
    EXPECT_EQ(first.getActionCommand(), "OK");
    EXPECT_EQ(first.getEventTime(), 5);
    // The timer event between the two stays in its place, and its object(1) neighbour keeps its
    // source.
    EXPECT_EQ(eventQueue().dequeue().getEventType(), TIMER_TICKED);
    EXPECT_EQ(GActionEvent(eventQueue().dequeue()).getSource(), object(1));

    // Parsed after: the id is unknown.
    EXPECT_EQ(GActionEvent(parseEvent("actionPerformed(" + quotedId(0) + ", \"OK\", 8)")).getSource(),
              nullptr);

    // Forgetting an object that was never a source changes nothing.
    link.reply("event:actionPerformed(" + quotedId(1) + ", \"Cancel\", 9)\nresult:\n");
    // object(0) is no longer a source here, so forgetting it again leaves object(1)'s new event as
    // it was.
    pp->getText(object(1));
    forgetSource(object(0));
    EXPECT_EQ(GActionEvent(eventQueue().dequeue()).getSource(), object(1));
}

}  // namespace

namespace {

TEST(InteractorsEndToEnd, AScriptedClickNamesTheButtonAndTypedTextReachesTheField) {
    StandInSession session;
    session.setTimeout(60);
    BackEndRun run =
        session.run({CONTROLS_PROBE_PATH, "click"}, "",
                    "@prefix GEvent.waitForEvent(\n@type 1 Ada \"L\"\n@click OK\nresult:___jbe___ack___\n");
    EXPECT_EQ(run.process.exitCode, 0) << run.process.err;
    EXPECT_EQ(linesOf(run.console), (Lines{"command OK", "from the button 1", "text [Ada \"L\"]"}));
}

TEST(InteractorsEndToEnd, TheStandInAnswersFromEachControlsState) {
    StandInSession session;
    session.setTimeout(60);
    BackEndRun run = session.run({CONTROLS_PROBE_PATH, "state"}, "");
    EXPECT_EQ(run.process.exitCode, 0) << run.process.err;
    EXPECT_EQ(linesOf(run.console), (Lines{
                                        "selected 0 1",
                                        "value 50 70 100",
                                        "text [] [say \"hi\" now]",
                                        "item [] [Red] [Blue] [Blue]",
                                        "size 56 24",
                                        "area [one, \"two\"]",
                                    }));
}

TEST(InteractorsEndToEnd, ScriptMistakesEndTheStandInLoudly) {
    struct Case {
        const char* name;
        std::string script;
        std::string complaint;
    };
    const Case cases[] = {
        {"no such caption", "@prefix GEvent.waitForEvent(\n@click Cancel\n",
         "java stand-in: script: no button or check box has the caption Cancel; ending"},
        {"no such field", "@prefix GEvent.waitForEvent(\n@type 2 x\n",
         "java stand-in: script: there is no text field number 2; ending"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StandInSession session;
        session.setTimeout(60);
        BackEndRun run = session.run({CONTROLS_PROBE_PATH, "click"}, "", c.script);
        EXPECT_NE(run.process.exitCode, 0);
        EXPECT_NE(run.process.err.find(c.complaint), std::string::npos) << run.process.err;
        EXPECT_NE(run.process.err.find("getPipe: The back end has closed the link"), std::string::npos);
    }
}

}  // namespace

namespace {

// Lines no control could carry out end the stand-in, which names them.
TEST(InteractorsEndToEnd, TheStandInRefusesWhatNoControlCouldDo) {
    struct Case {
        const char* name;
        std::string lines;
        std::string complaint;
    };
    const Case cases[] = {
        {"a slider's value asked of a button",
         "GButton.create(\"0xa1\", \"OK\")\nGSlider.getValue(\"0xa1\")\n",
         "the control 0xa1 is not of the kind the command needs: GSlider.getValue(\"0xa1\")"},
        {"an image too large", "GBufferedImage.create(\"0xa3\", 0, 0, 5000, 5000, 0)\n",
         "an image of 5000 by 5000 pixels is more than the stand-in holds"},
        {"a shape used as an image", "GRect.create(\"0xa4\", 1, 1)\nGBufferedImage.fill(\"0xa4\", 0)\n",
         "no buffered image has the id 0xa4"},
        {"a dialog joined by a comma and a blank", "GOptionPane.showConfirmDialog(\"a\", \"b\", 0, \"\")\n",
         "operand 2: no text where one is wanted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StandInSession session;
        ProcessOptions options;
        options.cwd = session.folder();
        StandInFiles files;
        files.home = session.folder();
        files.console = session.folder() + "/console";
        files.input = "/dev/null";
        options.env = standInEnvironment(files);
        options.input = c.lines;
        options.timeoutSeconds = 60;
        ProcessResult run = runProcess({STANDIN_JAVA_PATH, "-Xdock:name=p", "-jar", "vrk.jar", "p"}, options);
        EXPECT_EQ(run.exitCode, 3);
        EXPECT_NE(run.err.find(c.complaint), std::string::npos) << run.err;
    }
}

}  // namespace

namespace {

// A control as a program keeps one: a real object on the heap, so that
// AddressSanitizer reports any use of it once it is destroyed.
class Control : public GObject {
public:
    // These three overrides are all that is needed to make a concrete GObject.
    GRectangle getBounds() const override { return GRectangle(); }
    std::string getType() const override { return "Control"; }
    std::string toString() const override { return "Control()"; }
};

class DestroyedSources : public ::testing::Test {
protected:
    // Drains the shared event queue so that events left by one test do not reach the next one.
    void TearDown() override {
        while (!eventQueue().isEmpty()) eventQueue().dequeue();
    }
    static std::string click(const std::string& id, int time) {
        return "actionPerformed(\"" + id + "\", \"OK\", " + std::to_string(time) + ")";
    }
    // The event's source, used the way a program uses it.
    static std::string typeOfSource(const GActionEvent& event) {
        // If the event still pointed at a destroyed control, getType would read freed memory, and
        // AddressSanitizer would report it.
        GObject* source = event.getSource();
        return source == nullptr ? "none" : source->getType();
    }

    Platform* pp = getPlatform();
    LinkPipes link;
};

TEST_F(DestroyedSources, AnEventQueuedBeforeTheDestructionHasNoSource) {
    Control* button = new Control;
    pp->createGButton(button, "OK");
    std::string id = idText(button);
    link.reply("event:" + click(id, 1) + "\nresult:\n");
    pp->getText(button);
    // Deleting the control sends GObject.delete with its id, and the event that is already queued
    // loses its source.
    delete button;
    GActionEvent queued(eventQueue().dequeue());
    EXPECT_EQ(typeOfSource(queued), "none");
    EXPECT_EQ(queued.getActionCommand(), "OK");
    // The same id text appears in all three lines, and the delete line is among them.
    EXPECT_EQ(link.sent(), (Lines{"GButton.create(\"" + id + "\", \"OK\")",
                                  "GTextField.getText(\"" + id + "\")", "GObject.delete(\"" + id + "\")"}));
}

TEST_F(DestroyedSources, AnEventParsedAfterTheDestructionHasNoSource) {
    Control* image = new Control;
    pp->gbufferedimage_constructor(image, 0, 0, 2, 2, 0);
    std::string id = idText(image);
    // Once the image is deleted, an event parsed with its id finds no source.
    delete image;
    EXPECT_EQ(typeOfSource(GActionEvent(parseEvent(click(id, 2)))), "none");

    // A new control, wherever the allocator puts it, is its own id's source.
    Control* next = new Control;
    // The allocator may reuse the deleted object's address, and the new check box still becomes
    // the source of its own id.
    pp->createGCheckBox(next, "On");
    EXPECT_EQ(GActionEvent(parseEvent(click(idText(next), 3))).getSource(), next);
    delete next;
}

TEST_F(DestroyedSources, AShapeThatIsNoSourceLeavesTheQueueAlone) {
    Control button;
    pp->createGButton(&button, "OK");
    link.reply("event:" + click(idText(&button), 4) + "\nresult:\n");
    pp->getText(&button);
    { Control shape; }
    // A destroyed object that never was a source leaves the source of the queued event in place.
    EXPECT_EQ(GActionEvent(eventQueue().dequeue()).getSource(), &button);
}

}  // namespace

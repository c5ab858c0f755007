#include "protocol.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <set>
#include <stdexcept>
#include <unordered_map>

#include "dialogs.h"
#include "session.h"

namespace {

// ---- Usual answers ----

void none(const Call&) {}

void ok(const Call&) {
    send("result:ok");
}

Handler value(const std::string& result) {
    return [result](const Call&) { send("result:" + result); };
}

// An error line carries one line of text: a line end in it (from a file
// name, say) is written as the two characters "\n" or "\r", so that the
// rest can't reach the library as a reply of its own.
void sendError(const std::string& message) {
    std::string line = "error:";
    for (char ch : message) {
        if (ch == '\n' || ch == '\r') {
            line += ch == '\n' ? "\\n" : "\\r";
        } else {
            line += ch;
        }
    }
    send(line);
}

std::string dimension(double width, double height) {
    return "result:GDimension(" + numberText(width) + ", " + numberText(height) + ")";
}

// ---- The console window ----

void getLine(const Call&) {
    display().showChanges();
    person().programReads();
    std::string line;
    if (console().readLine(line)) {
        send(typedLineResult(line));
    } else {
        closeConsole();
    }
}

// ---- Shapes and windows, answered from the display's scene ----

Scene& scene() {
    return display().scene();
}

// An object the scene does not draw (an interactor, say) has no geometry
// to answer from.
void noGeometry(const Call& c) {
    send("error:" + c.head + " names no object " + c.id(0));
}

void answerContains(const Call& c) {
    bool inside = false;
    if (!scene().contains(c.id(0), c.real(1), c.real(2), inside)) return noGeometry(c);
    send(inside ? "result:true" : "result:false");
}

void answerBounds(const Call& c) {
    Box box;
    if (!scene().bounds(c.id(0), box)) return noGeometry(c);
    send("result:GRectangle(" + numberText(box.x) + ", " + numberText(box.y) + ", " + numberText(box.width) +
         ", " + numberText(box.height) + ")");
}

void answerLabelSize(const Call& c) {
    double width = 0, height = 0;
    if (!scene().labelSize(c.id(0), width, height)) return noGeometry(c);
    send(dimension(width, height));
}

// A file name the stand-in opens as the program meant it: a NUL byte would
// cut it short and name another file, and a line end (where it is refused)
// could not be named in a result line. False, after the error line, for a
// name that is refused.
bool usableFileName(const Call& c, std::size_t index, bool lineEndsToo) {
    const std::string& name = c.text(index);
    const char* holds = name.find('\0') != std::string::npos                             ? "a NUL byte"
                        : lineEndsToo && name.find_first_of("\r\n") != std::string::npos ? "a line end"
                                                                                         : nullptr;
    if (holds == nullptr) return true;
    sendError(c.head + ": a file name holding " + holds + " is refused");
    return false;
}

void answerImage(const Call& c) {
    if (!usableFileName(c, 1, false)) return;
    std::string problem;
    if (scene().createImage(c.id(0), c.text(1), problem)) {
        const Shape* image = scene().find(c.id(0));
        send(dimension(image->width, image->height));
    } else {
        sendError("GImage.create: can't read the picture " + c.text(1) + ": " + problem);
    }
}

void answerCanvasSize(const Call& c, bool width) {
    double w = 0, h = 0;
    if (!scene().canvasSize(c.id(0), w, h)) return send("error:" + c.head + " names no window " + c.id(0));
    send("result:" + numberText(width ? w : h));
}

// ---- Controls, buffered images and dialogs ----

// A result text that a reply line can't carry, and why.
class Unsendable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A command of the controls: one that names a control of another kind ends
// the stand-in, naming the line; an answer that can't be sent is an error
// line instead, which the program can catch.
Handler onControls(const std::function<void(const Call&)>& carryOut) {
    return [carryOut](const Call& c) {
        try {
            carryOut(c);
        } catch (const CommandFault& fault) {
            endUnanswered(fault.what(), c.line);
        } catch (const Unsendable& unsendable) {
            sendError(c.head + ": " + unsendable.what());
        }
    };
}

// A result line carries one line of text, and not the acknowledgement text,
// which the library would pass over to wait for ever. Anything else would
// reach the library as another answer or as lines of their own.
void sendResult(const std::string& value) {
    if (value == "___jbe___ack___") {
        throw Unsendable("the answer is the acknowledgement text, which a result line can't carry");
    }
    if (value.find('\n') != std::string::npos) {
        throw Unsendable("the answer holds a line end, which a result line can't carry");
    }
    send("result:" + value);
}

// The windows show the buffered image as its commands have left it; its
// pixels are drawn only when a picture is.
void showImage(const std::string& id) {
    if (const BufferedImage* image = bufferedImages().find(id)) {
        display().scene().showBufferedImage(id, image->x, image->y, image->width, image->height,
                                            [id](std::string& picture) {
                                                if (const BufferedImage* shown = bufferedImages().find(id))
                                                    picture += svgOfPixels(*shown);
                                            });
    }
}

// A buffered-image command, after which the windows show the image anew.
Handler onImage(const std::function<void(const Call&)>& carryOut) {
    return onControls([carryOut](const Call& c) {
        carryOut(c);
        showImage(c.id(0));
    });
}

// A dialog: the person answering it sees the windows as they are now. The
// end of the typing at a dialog closes the windows, as it does anywhere.
Handler dialog(const std::function<std::string(const Call&)>& ask) {
    return onControls([ask](const Call& c) {
        display().showChanges();
        person().dialogAsks();
        sendResult(ask(c));
        if (console().typingEnded()) person().typingEnded();
    });
}

void loadImage(const Call& c) {
    if (!usableFileName(c, 1, false)) return;
    std::string why;
    if (!bufferedImages().load(c.id(0), c.text(1), why)) return sendError(why);
    sendResult(sizeText(*bufferedImages().find(c.id(0))));
}

void forgetControl(const Call& c) {
    scene().deleteObject(c.id(0));
    display().regions().forget(c.id(0));
    interactors().forget(c.id(0));
    bufferedImages().forget(c.id(0));
}

// ---- The table ----

const std::vector<Row>& table() {
    static const std::vector<Row> rows = {
        // The console window.
        {"JBEConsole.print", "text,bool", [](const Call& c) { console().print(c.text(0), c.flag(1)); }},
        {"JBEConsole.println", "", [](const Call&) { console().println(); }},
        {"JBEConsole.getLine", "", getLine},
        {"JBEConsole.clear", "", none},
        {"JBEConsole.setFont", "text", none},
        {"JBEConsole.setLocation", "int int", none},
        {"JBEConsole.setSize", "real real", none},

        // Events, and the way out.
        {"GEvent.getNextEvent", "int",
         [](const Call& c) { person().answerEventRequest(c.integer(0), false); }},
        {"GEvent.waitForEvent", "int",
         [](const Call& c) { person().answerEventRequest(c.integer(0), true); }},
        {"GWindow.exitGraphics", "", [](const Call&) { endWith(0); }},

        // Files.
        {"File.openFileDialog", "text text text text", dialog([](const Call& c) {
             return fileDialog(console(), c.text(0), c.text(1), c.text(2), c.text(3));
         })},

        // Shapes, labels, images and compounds.
        {"GRect.create", "new-object real real",
         [](const Call& c) { scene().createRect(c.id(0), c.real(1), c.real(2)); }},
        {"GRoundRect.create", "new-object real real real",
         [](const Call& c) { scene().createRoundRect(c.id(0), c.real(1), c.real(2), c.real(3)); }},
        {"G3DRect.create", "new-object real real bool",
         [](const Call& c) { scene().create3DRect(c.id(0), c.real(1), c.real(2), c.flag(3)); }},
        {"GOval.create", "new-object real real",
         [](const Call& c) { scene().createOval(c.id(0), c.real(1), c.real(2)); }},
        {"GArc.create", "new-object real real real real",
         [](const Call& c) { scene().createArc(c.id(0), c.real(1), c.real(2), c.real(3), c.real(4)); }},
        {"GLine.create", "new-object real real real real",
         [](const Call& c) { scene().createLine(c.id(0), c.real(1), c.real(2), c.real(3), c.real(4)); }},
        {"GPolygon.create", "new-object", [](const Call& c) { scene().createPolygon(c.id(0)); }},
        {"GCompound.create", "new-object", [](const Call& c) { scene().createCompound(c.id(0)); }},
        {"GLabel.create", "new-object text", [](const Call& c) { scene().createLabel(c.id(0), c.text(1)); }},
        {"GImage.create", "new-object text", answerImage},
        {"GObject.delete", "gone-object", forgetControl},
        {"GCompound.add", "object object", [](const Call& c) { scene().add(c.id(0), c.id(1)); }},
        {"GObject.remove", "object", [](const Call& c) { scene().remove(c.id(0)); }},
        {"GObject.sendForward", "object", [](const Call& c) { scene().sendForward(c.id(0)); }},
        {"GObject.sendToFront", "object", [](const Call& c) { scene().sendToFront(c.id(0)); }},
        {"GObject.sendBackward", "object", [](const Call& c) { scene().sendBackward(c.id(0)); }},
        {"GObject.sendToBack", "object", [](const Call& c) { scene().sendToBack(c.id(0)); }},
        {"GObject.setLocation", "object real real",
         [](const Call& c) { scene().setLocation(c.id(0), c.real(1), c.real(2)); }},
        {"GObject.setSize", "object real real",
         [](const Call& c) { scene().setSize(c.id(0), c.real(1), c.real(2)); }},
        {"GObject.setColor", "object text", [](const Call& c) { scene().setColor(c.id(0), c.text(1)); }},
        {"GObject.setFillColor", "object text",
         [](const Call& c) { scene().setFillColor(c.id(0), c.text(1)); }},
        {"GObject.setFilled", "object bool", [](const Call& c) { scene().setFilled(c.id(0), c.flag(1)); }},
        {"GObject.setVisible", "object bool", [](const Call& c) { scene().setVisible(c.id(0), c.flag(1)); }},
        {"GObject.setLineWidth", "object real",
         [](const Call& c) { scene().setLineWidth(c.id(0), c.real(1)); }},
        {"GObject.scale", "object real real",
         [](const Call& c) { scene().scale(c.id(0), c.real(1), c.real(2)); }},
        {"GObject.rotate", "object real", [](const Call& c) { scene().rotate(c.id(0), c.real(1)); }},
        {"G3DRect.setRaised", "object bool", [](const Call& c) { scene().setRaised(c.id(0), c.flag(1)); }},
        {"GArc.setStartAngle", "object real",
         [](const Call& c) { scene().setStartAngle(c.id(0), c.real(1)); }},
        {"GArc.setSweepAngle", "object real",
         [](const Call& c) { scene().setSweepAngle(c.id(0), c.real(1)); }},
        {"GArc.setFrameRectangle", "object real real real real",
         [](const Call& c) {
             scene().setFrameRectangle(c.id(0), c.real(1), c.real(2), c.real(3), c.real(4));
         }},
        {"GLine.setStartPoint", "object real real",
         [](const Call& c) { scene().setStartPoint(c.id(0), c.real(1), c.real(2)); }},
        {"GLine.setEndPoint", "object real real",
         [](const Call& c) { scene().setEndPoint(c.id(0), c.real(1), c.real(2)); }},
        {"GPolygon.addVertex", "object real real",
         [](const Call& c) { scene().addVertex(c.id(0), c.real(1), c.real(2)); }},
        {"GLabel.setFont", "object text", [](const Call& c) { scene().setFont(c.id(0), c.text(1)); }},
        {"GLabel.setLabel", "object text", [](const Call& c) { scene().setLabel(c.id(0), c.text(1)); }},
        {"GObject.contains", "object real real", answerContains},
        {"GObject.getBounds", "object", answerBounds},
        {"GLabel.getFontAscent", "object",
         [](const Call& c) {
             double ascent = 0;
             if (!scene().fontAscent(c.id(0), ascent)) return noGeometry(c);
             send("result:" + numberText(ascent));
         }},
        {"GLabel.getFontDescent", "object",
         [](const Call& c) {
             double descent = 0;
             if (!scene().fontDescent(c.id(0), descent)) return noGeometry(c);
             send("result:" + numberText(descent));
         }},
        {"GLabel.getGLabelSize", "object", answerLabelSize},

        // Windows.
        {"GWindow.create", "new-window real real object",
         [](const Call& c) {
             scene().createWindow(c.id(0), c.real(1), c.real(2), c.id(3));
             person().windowOpened();
             send("result:ok");
         }},
        {"GWindow.close", "gone-window", [](const Call& c) { display().closeWindow(c.id(0)); }},
        {"GWindow.delete", "gone-window", [](const Call& c) { display().closeWindow(c.id(0)); }},
        {"GWindow.requestFocus", "window", none},
        {"GWindow.clear", "window", [](const Call& c) { scene().clearWindow(c.id(0)); }},
        {"GWindow.repaint", "window", [](const Call& c) { display().repaint(c.id(0)); }},
        {"GWindow.setVisible", "window bool",
         [](const Call& c) { scene().setWindowVisible(c.id(0), c.flag(1)); }},
        {"GWindow.setTitle", "window text",
         [](const Call& c) { scene().setWindowTitle(c.id(0), c.text(1)); }},
        {"GWindow.getCanvasWidth", "window", [](const Call& c) { answerCanvasSize(c, true); }},
        {"GWindow.getCanvasHeight", "window", [](const Call& c) { answerCanvasSize(c, false); }},
        {"GWindow.getScreenWidth", "", value("1440")},
        {"GWindow.getScreenHeight", "", value("900")},
        {"GWindow.draw", "window object-or-none", [](const Call& c) { scene().draw(c.id(0), c.id(1)); }},
        {"GWindow.addToRegion", "window object-or-none text",
         [](const Call& c) {
             if (scene().window(c.id(0)) == nullptr || c.id(1) == "0x0") return;
             if (!display().regions().add(c.id(0), c.id(1), c.text(2)))
                 display().tellUnknownRegion(c.text(2));
         }},
        {"GWindow.removeFromRegion", "window object-or-none text",
         [](const Call& c) {
             if (scene().window(c.id(0)) != nullptr) display().regions().remove(c.id(0), c.id(1));
         }},
        {"GWindow.setRegionAlignment", "window text text",
         [](const Call& c) {
             if (scene().window(c.id(0)) == nullptr) return;
             if (!display().regions().setAlignment(c.id(0), c.text(1), c.text(2)))
                 display().tellUnknownRegion(c.text(1));
         }},

        // Timers and sounds.
        {"GTimer.pause", "real", [](const Call& c) { person().pause(c.real(0)); }},
        {"GTimer.create", "new-timer real",
         [](const Call& c) { display().timers().create(c.id(0), c.real(1)); }},
        {"GTimer.deleteTimer", "gone-timer", [](const Call& c) { display().timers().remove(c.id(0)); }},
        {"GTimer.startTimer", "timer", [](const Call& c) { display().timers().start(c.id(0)); }},
        {"GTimer.stopTimer", "timer", [](const Call& c) { display().timers().stop(c.id(0)); }},
        {"Sound.create", "new-sound text", ok},
        {"Sound.delete", "gone-sound", none},
        {"Sound.play", "sound", none},
        // Interactors.
        {"GInteractor.setActionCommand", "object text",
         onControls([](const Call& c) { interactors().setActionCommand(c.id(0), c.text(1)); })},
        {"GInteractor.getSize", "object",
         onControls([](const Call& c) { sendResult(interactors().sizeText(c.id(0))); })},
        {"GButton.create", "new-interactor text",
         onControls([](const Call& c) { interactors().createButton(c.id(0), c.text(1)); })},
        {"GButton.setEnabled", "object bool",
         onControls([](const Call& c) { interactors().setEnabled(c.id(0), c.flag(1)); })},
        {"GCheckBox.create", "new-interactor text",
         onControls([](const Call& c) { interactors().createCheckBox(c.id(0), c.text(1)); })},
        {"GCheckBox.isSelected", "object",
         onControls([](const Call& c) { sendResult(interactors().isSelected(c.id(0)) ? "true" : "false"); })},
        {"GCheckBox.setSelected", "object bool",
         onControls([](const Call& c) { interactors().setSelected(c.id(0), c.flag(1)); })},
        {"GSlider.create", "new-interactor int int int", onControls([](const Call& c) {
             interactors().createSlider(c.id(0), c.integer(1), c.integer(2), c.integer(3));
         })},
        {"GSlider.getValue", "object",
         onControls([](const Call& c) { sendResult(std::to_string(interactors().value(c.id(0)))); })},
        {"GSlider.setValue", "object int",
         onControls([](const Call& c) { interactors().setValue(c.id(0), c.integer(1)); })},
        {"GTextField.create", "new-interactor int",
         onControls([](const Call& c) { interactors().createTextField(c.id(0), c.integer(1)); })},
        {"GTextField.getText", "object",
         onControls([](const Call& c) { sendResult(interactors().text(c.id(0))); })},
        {"GTextField.setText", "object text",
         onControls([](const Call& c) { interactors().setText(c.id(0), c.text(1)); })},
        {"GChooser.create", "new-interactor",
         onControls([](const Call& c) { interactors().createChooser(c.id(0)); })},
        {"GChooser.addItem", "object text",
         onControls([](const Call& c) { interactors().addItem(c.id(0), c.text(1)); })},
        {"GChooser.getSelectedItem", "object",
         onControls([](const Call& c) { sendResult(interactors().selectedItem(c.id(0))); })},
        {"GChooser.setSelectedItem", "object text",
         onControls([](const Call& c) { interactors().setSelectedItem(c.id(0), c.text(1)); })},
        // Buffered images.
        {"GBufferedImage.create", "new-object int int int int int", onImage([](const Call& c) {
             bufferedImages().create(c.id(0), c.integer(1), c.integer(2), c.integer(3), c.integer(4),
                                     c.integer(5));
         })},
        {"GBufferedImage.fill", "object int",
         onImage([](const Call& c) { bufferedImages().fill(c.id(0), c.integer(1)); })},
        {"GBufferedImage.fillRegion", "object int int int int int", onImage([](const Call& c) {
             bufferedImages().fillRegion(c.id(0), c.integer(1), c.integer(2), c.integer(3), c.integer(4),
                                         c.integer(5));
         })},
        {"GBufferedImage.load", "object text", onImage(loadImage)},
        {"GBufferedImage.resize", "object int int bool", onImage([](const Call& c) {
             bufferedImages().resize(c.id(0), c.integer(1), c.integer(2), c.flag(3));
         })},
        {"GBufferedImage.save", "object text", onControls([](const Call& c) {
             if (usableFileName(c, 1, true)) sendResult(bufferedImages().save(c.id(0), c.text(1)));
         })},
        {"GBufferedImage.scale", "object object int int", onControls([](const Call& c) {
             std::string size = bufferedImages().scale(c.id(0), c.id(1), c.integer(2), c.integer(3));
             showImage(c.id(1));
             sendResult(size);
         })},
        {"GBufferedImage.setRGB", "object int int int", onImage([](const Call& c) {
             bufferedImages().setRGB(c.id(0), c.integer(1), c.integer(2), c.integer(3));
         })},
        // Text areas.
        {"GTextArea.create", "new-object real real",
         onControls([](const Call& c) { interactors().createTextArea(c.id(0), c.real(1), c.real(2)); })},
        {"GTextArea.setText", "object text",
         onControls([](const Call& c) { interactors().setText(c.id(0), c.text(1)); })},
        {"GTextArea.getText", "object",
         onControls([](const Call& c) { sendResult(interactors().text(c.id(0))); })},
        {"GTextArea.setFont", "object text",
         onControls([](const Call& c) { interactors().setFont(c.id(0), c.text(1)); })},
        {"GTextArea.setEditable", "object bool",
         onControls([](const Call& c) { interactors().setEditable(c.id(0), c.flag(1)); })},
        {"GTextArea.setBackgroundColor", "object text",
         onControls([](const Call& c) { interactors().setBackgroundColor(c.id(0), c.text(1)); })},
        // Option-pane dialogs, whose operands are joined by bare commas.
        {"GOptionPane.showConfirmDialog", "text,text,int,parent",
         dialog([](const Call& c) { return confirmDialog(console(), c.text(0), c.text(1), c.integer(2)); })},
        {"GOptionPane.showInputDialog", "text,text,parent",
         dialog([](const Call& c) { return inputDialog(console(), c.text(0), c.text(1)); })},
        {"GOptionPane.showMessageDialog", "text,text,int,parent",
         dialog([](const Call& c) { return messageDialog(console(), c.text(0), c.text(1)); })},
        {"GOptionPane.showOptionDialog", "text,text,list,text,parent", dialog([](const Call& c) {
             return optionDialog(console(), c.text(0), c.text(1), c.list(2), c.text(3));
         })},
    };
    return rows;
}

// ---- Checking a line against its row ----

// The kinds of ids, and what becomes of an id of each kind.
struct IdKind {
    const char* name;
    const char* list;  // the things of that kind the program made, in order
    enum Use { KNOWN, KNOWN_OR_NONE, KNOWN_OR_CLOSED, NEW, GONE } use;
};

const IdKind ID_KINDS[] = {
    {"object", "object", IdKind::KNOWN},     {"window", "window", IdKind::KNOWN_OR_CLOSED},
    {"timer", "timer", IdKind::KNOWN},       {"sound", "sound", IdKind::KNOWN},
    {"new-object", "object", IdKind::NEW},   {"new-interactor", "interactor", IdKind::NEW},
    {"new-window", "window", IdKind::NEW},   {"new-timer", "timer", IdKind::NEW},
    {"new-sound", "sound", IdKind::NEW},     {"gone-object", "object", IdKind::GONE},
    {"gone-window", "window", IdKind::GONE}, {"gone-timer", "timer", IdKind::GONE},
    {"gone-sound", "sound", IdKind::GONE},   {"object-or-none", "object", IdKind::KNOWN_OR_NONE},
};

const IdKind* idKind(const std::string& name) {
    for (const IdKind& kind : ID_KINDS) {
        if (name == kind.name) return &kind;
    }
    return nullptr;
}

// The lists that scripts can name ids from, as "{window1}".
const std::set<std::string> LISTS = {"object", "interactor", "window", "timer", "sound"};

// An interactor is an object to every command but its creation.
std::string category(const std::string& list) {
    return list == "interactor" ? "object" : list;
}

// The ids the program has made and not deleted, by category, and every id
// made, by list, in order.
std::map<std::string, std::set<std::string>>& liveIds() {
    static std::map<std::string, std::set<std::string>> ids;
    return ids;
}

// The ids the program made and then deleted, by category.
std::map<std::string, std::set<std::string>>& closedIds() {
    static std::map<std::string, std::set<std::string>> ids;
    return ids;
}

std::map<std::string, std::vector<std::string>>& madeIds() {
    static std::map<std::string, std::vector<std::string>> ids;
    return ids;
}

// One row's operand kinds and the piece that follows each of them.
struct Slot {
    std::string kind;
    bool bareComma = false;
    const IdKind* id = nullptr;  // the kind of id, for an id operand
};

std::vector<Slot> slotsOf(const char* operands) {
    std::vector<Slot> slots;
    std::string kind;
    for (const char* at = operands;; at++) {
        if (*at == ' ' || *at == ',' || *at == '\0') {
            if (!kind.empty()) slots.push_back({kind, *at == ',', idKind(kind)});
            kind.clear();
            if (*at == '\0') return slots;
        } else {
            kind += *at;
        }
    }
}

// The row of each head and the slots of each row, worked out once: every
// command line is looked up here.
const Row* rowFor(const std::string& head) {
    static const std::unordered_map<std::string, const Row*> rows = [] {
        std::unordered_map<std::string, const Row*> byHead;
        for (const Row& row : table()) byHead[row.head] = &row;
        return byHead;
    }();
    auto found = rows.find(head);
    return found == rows.end() ? nullptr : found->second;
}

const std::vector<Slot>& slotsOf(const Row& row) {
    static std::unordered_map<const Row*, std::vector<Slot>> slots;
    auto found = slots.find(&row);
    if (found == slots.end()) found = slots.emplace(&row, slotsOf(row.operands)).first;
    return found->second;
}

bool isDigit(char ch) {
    return ch >= '0' && ch <= '9';
}

// Reads the characters of a number as the library writes it, and the words
// it writes for the values that are not finite.
bool readNumber(const std::string& line, std::size_t& pos, bool whole, std::string& out) {
    std::size_t start = pos;
    for (const char* word : {"nan", "-inf", "inf"}) {
        if (!whole && line.compare(pos, std::string(word).size(), word) == 0) {
            pos += std::string(word).size();
            out = word;
            return true;
        }
    }
    if (pos < line.size() && line[pos] == '-') pos++;
    std::size_t digits = pos;
    while (pos < line.size() && isDigit(line[pos])) pos++;
    if (pos == digits) return false;
    if (!whole && pos < line.size() && line[pos] == '.') {
        std::size_t fraction = ++pos;
        while (pos < line.size() && isDigit(line[pos])) pos++;
        if (pos == fraction) return false;
    }
    if (!whole && pos < line.size() && line[pos] == 'e') {
        pos++;
        if (pos >= line.size() || (line[pos] != '+' && line[pos] != '-')) return false;
        std::size_t exponent = ++pos;
        while (pos < line.size() && isDigit(line[pos])) pos++;
        if (pos - exponent < 2) return false;
    }
    out = line.substr(start, pos - start);
    return true;
}

// The library writes ints, and truncated reals, within the range of int
// only; the stand-in would otherwise take a wrapped value.
bool fitsInt(const std::string& digits) {
    errno = 0;
    long long value = std::strtoll(digits.c_str(), nullptr, 10);
    return errno == 0 && value >= INT_MIN && value <= INT_MAX;
}

// A text between double quotes, decoded; every byte in it must be printable
// ASCII, so that the command stays one clean line.
bool readText(const std::string& line, std::size_t& pos, std::string& out) {
    std::size_t start = pos;
    if (!decodeQuoted(line, pos, out)) return false;
    for (std::size_t at = start; at < pos; at++) {
        unsigned char byte = static_cast<unsigned char>(line[at]);
        if (byte < 0x20 || byte > 0x7e) return false;
    }
    return true;
}

// "0x" and lower-case hexadecimal digits without leading zeros, or "0x0".
bool isIdText(const std::string& id) {
    if (id.size() < 3 || id.compare(0, 2, "0x") != 0) return false;
    if (id[2] == '0') return id.size() == 3;
    for (std::size_t at = 2; at < id.size(); at++) {
        char ch = id[at];
        if (!isDigit(ch) && !(ch >= 'a' && ch <= 'f')) return false;
    }
    return true;
}

bool readId(const std::string& line, std::size_t& pos, const IdKind& kind, std::string& out,
            std::string& problem) {
    if (!readText(line, pos, out) || !isIdText(out)) {
        problem = "no id where " + std::string(kind.name) + " is wanted";
        return false;
    }
    if (kind.use == IdKind::NEW) return true;
    // A window the user closed may be closed by the program too, and an
    // event about one the library no longer knows makes it close "0x0": a
    // deletion only needs a well-formed id.
    if (kind.use == IdKind::GONE) return true;
    // A null object pointer, which the library names as "0x0".
    if (kind.use == IdKind::KNOWN_OR_NONE && out == "0x0") return true;
    // A program may still use a window for a moment after it closed it, or
    // after the user did, before it notices: such a window ignores what it is
    // told and keeps its last size, as a real one would.
    if (kind.use == IdKind::KNOWN_OR_CLOSED && closedIds()[category(kind.list)].count(out) > 0) return true;
    if (liveIds()[category(kind.list)].count(out) == 0) {
        problem = "the id " + out + " names no " + category(kind.list) + " the program has made";
        return false;
    }
    return true;
}

// Reads an operand that is not an id. A failure that has no reason of its
// own leaves problem empty.
bool readValue(const std::string& line, std::size_t& pos, const std::string& kind, Operand& operand,
               std::string& problem) {
    if (kind == "real") return readNumber(line, pos, false, operand.text);
    if (kind == "int") return readNumber(line, pos, true, operand.text) && fitsInt(operand.text);
    if (kind == "text") return readText(line, pos, operand.text);
    if (kind == "bool") {
        for (const char* word : {"true", "false"}) {
            if (line.compare(pos, std::string(word).size(), word) == 0) {
                pos += std::string(word).size();
                operand.text = word;
                return true;
            }
        }
        return false;
    }
    if (kind == "parent") {
        // No parent: none named, or a window the library could not name.
        for (const char* none : {"\"\"", "\"0x0\""}) {
            if (line.compare(pos, std::strlen(none), none) == 0) {
                pos += std::strlen(none);
                return true;
            }
        }
        return readId(line, pos, *idKind("window"), operand.text, problem);
    }
    if (kind == "list") {
        if (pos >= line.size() || line[pos] != '{') return false;
        pos++;
        while (pos < line.size() && line[pos] != '}') {
            if (!operand.items.empty()) {
                if (line.compare(pos, 2, ", ") != 0) return false;
                pos += 2;
            }
            std::string item;
            if (!readText(line, pos, item)) return false;
            operand.items.push_back(item);
        }
        if (pos >= line.size()) return false;
        pos++;
        return true;
    }
    problem = "the table names the unknown kind " + kind;
    return false;
}

bool readOperand(const std::string& line, std::size_t& pos, const Slot& slot, Operand& operand,
                 std::string& problem) {
    if (slot.id != nullptr) return readId(line, pos, *slot.id, operand.text, problem);
    if (!readValue(line, pos, slot.kind, operand, problem)) {
        if (problem.empty()) problem = "no " + slot.kind + " where one is wanted";
        return false;
    }
    return true;
}

}  // namespace

double Call::real(std::size_t index) const {
    return std::strtod(operands.at(index).text.c_str(), nullptr);
}

int Call::integer(std::size_t index) const {
    return static_cast<int>(std::strtol(operands.at(index).text.c_str(), nullptr, 10));
}

std::vector<std::string> commandHeads() {
    std::vector<std::string> heads;
    for (const Row& row : table()) heads.emplace_back(row.head);
    return heads;
}

const Row* checkCommand(const std::string& line, Call& call, std::string& problem) {
    std::size_t open = line.find('(');
    if (open == std::string::npos) {
        problem = "no command";
        return nullptr;
    }
    // The call's strings keep their room from one line to the next.
    call.line.assign(line);
    call.head.assign(line, 0, open);
    const Row* row = rowFor(call.head);
    if (row == nullptr) {
        problem = "unknown command";
        return nullptr;
    }
    std::size_t pos = open + 1;
    const std::vector<Slot>& slots = slotsOf(*row);
    call.operands.resize(slots.size());
    for (std::size_t index = 0; index < slots.size(); index++) {
        Operand& operand = call.operands[index];
        operand.text.clear();
        operand.items.clear();
        std::string why;
        if (!readOperand(line, pos, slots[index], operand, why)) {
            problem = "operand " + std::to_string(index + 1) + ": " + why;
            return nullptr;
        }
        if (index + 1 == slots.size()) break;
        const char* joint = slots[index].bareComma ? "," : ", ";
        if (line.compare(pos, std::string(joint).size(), joint) != 0) {
            problem = line.compare(pos, std::string::npos, ")") == 0
                          ? std::to_string(index + 1) + " operands where " + std::to_string(slots.size()) +
                                " are wanted"
                          : "operand " + std::to_string(index + 1) + " is not followed by \"" + joint + "\"";
            return nullptr;
        }
        pos += std::string(joint).size();
    }
    if (line.compare(pos, std::string::npos, ")") != 0) {
        problem = slots.empty() ? "operands where none are wanted"
                                : "more than the " + std::to_string(slots.size()) +
                                      " operands wanted, or no \")\" at the end";
        return nullptr;
    }
    return row;
}

void noteIds(const Row& row, const Call& call) {
    const std::vector<Slot>& slots = slotsOf(row);
    for (std::size_t index = 0; index < slots.size(); index++) {
        const IdKind* kind = slots[index].id;
        if (kind == nullptr) continue;
        std::set<std::string>& live = liveIds()[category(kind->list)];
        std::set<std::string>& closed = closedIds()[category(kind->list)];
        const std::string& id = call.id(index);
        if (kind->use == IdKind::NEW) {
            live.insert(id);
            closed.erase(id);
            madeIds()[kind->list].push_back(id);
        } else if (kind->use == IdKind::GONE && live.erase(id) > 0) {
            closed.insert(id);
        }
    }
}

void forgetIds() {
    liveIds().clear();
    closedIds().clear();
    madeIds().clear();
}

bool expandIds(const std::string& text, std::string& expanded, std::string& problem) {
    expanded.clear();
    std::size_t pos = 0;
    while (true) {
        std::size_t open = text.find('{', pos);
        std::size_t close = open == std::string::npos ? open : text.find('}', open);
        if (close == std::string::npos) break;
        std::string name = text.substr(open + 1, close - open - 1);
        std::size_t digits = name.find_first_of("0123456789");
        std::string list = digits == std::string::npos ? "" : name.substr(0, digits);
        bool isSlot = digits > 0 && LISTS.count(list) > 0 &&
                      name.find_first_not_of("0123456789", digits) == std::string::npos;
        expanded += text.substr(pos, open - pos);
        if (!isSlot) {
            expanded += text.substr(open, close + 1 - open);
        } else {
            std::size_t number = std::strtoul(name.c_str() + digits, nullptr, 10);
            const std::vector<std::string>& made = madeIds()[list];
            if (number == 0 || number > made.size()) {
                problem = "{" + name + "} names " + list + " " + std::to_string(number) +
                          ", which the program has not made";
                return false;
            }
            expanded += made[number - 1];
        }
        pos = close + 1;
    }
    expanded += text.substr(pos);
    return true;
}

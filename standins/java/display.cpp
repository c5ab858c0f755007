#include "display.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include "picture.h"

namespace {

const char PICTURES_VARIABLE[] = "CORVANTH_JAVA_PICTURES";
const char DEFAULT_PICTURE_FOLDER[] = "corvanth-windows";
const char ACK[] = "result:___jbe___ack___";

// The event classes of a request's mask; a mask of 0 asks for any event.
const int TIMER_EVENT = 0x40;
const int WINDOW_EVENT = 0x80;

bool wants(int mask, int eventClass) {
    return mask == 0 || (mask & eventClass) != 0;
}

double real(const std::string& text) {
    return std::strtod(text.c_str(), nullptr);
}

bool flag(const std::string& text) {
    return text == "true";
}

std::string numberText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

std::string eventTime() {
    using namespace std::chrono;
    long long now = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    return std::to_string(now);
}

std::string absolute(const std::string& path) {
    std::unique_ptr<char, void (*)(void*)> full(realpath(path.c_str(), nullptr), std::free);
    return full ? full.get() : path;
}

using Operands = std::vector<std::string>;
using Replies = std::vector<std::string>;

}  // namespace

bool splitOperands(const std::string& command, std::string& head, std::vector<std::string>& operands) {
    std::string::size_type open = command.find('(');
    if (open == std::string::npos || command.empty() || command.back() != ')') return false;
    head = command.substr(0, open + 1);
    operands.clear();
    std::string::size_type pos = open + 1;
    std::string::size_type end = command.size() - 1;
    if (pos == end) return true;
    while (true) {
        std::string operand;
        if (command[pos] == '"') {
            if (!decodeQuoted(command, pos, operand)) return false;
        } else {
            std::string::size_type comma = command.find(", ", pos);
            std::string::size_type stop = comma == std::string::npos || comma > end ? end : comma;
            operand = command.substr(pos, stop - pos);
            pos = stop;
        }
        operands.push_back(operand);
        if (pos == end) return true;
        if (command.compare(pos, 2, ", ") != 0) return false;
        pos += 2;
    }
}

Display::Display(Console& screen, const std::string& name) : console(screen), programName(name) {}

std::string Display::pictureFolder() {
    const char* folder = std::getenv(PICTURES_VARIABLE);
    return folder != nullptr && *folder != '\0' ? folder : DEFAULT_PICTURE_FOLDER;
}

namespace {

struct Command {
    const char* head;
    std::size_t operands;
    std::function<void(Scene&, const Operands&, Replies&)> act;
};

std::string dimension(double width, double height) {
    return "result:GDimension(" + numberText(width) + ", " + numberText(height) + ")";
}

std::string unknown(const std::string& head, const std::string& id) {
    return "error:" + head + " names no object " + id;
}

// The object commands and their queries, answered from the scene.
const std::vector<Command>& objectCommands() {
    static const std::vector<Command> commands = {
        {"GRect.create(", 3, [](Scene& s, const Operands& o, Replies&) { s.createRect(o[0], real(o[1]), real(o[2])); }},
        {"GRoundRect.create(", 4,
         [](Scene& s, const Operands& o, Replies&) { s.createRoundRect(o[0], real(o[1]), real(o[2]), real(o[3])); }},
        {"G3DRect.create(", 4,
         [](Scene& s, const Operands& o, Replies&) { s.create3DRect(o[0], real(o[1]), real(o[2]), flag(o[3])); }},
        {"GOval.create(", 3, [](Scene& s, const Operands& o, Replies&) { s.createOval(o[0], real(o[1]), real(o[2])); }},
        {"GArc.create(", 5,
         [](Scene& s, const Operands& o, Replies&) {
             s.createArc(o[0], real(o[1]), real(o[2]), real(o[3]), real(o[4]));
         }},
        {"GLine.create(", 5,
         [](Scene& s, const Operands& o, Replies&) {
             s.createLine(o[0], real(o[1]), real(o[2]), real(o[3]), real(o[4]));
         }},
        {"GPolygon.create(", 1, [](Scene& s, const Operands& o, Replies&) { s.createPolygon(o[0]); }},
        {"GCompound.create(", 1, [](Scene& s, const Operands& o, Replies&) { s.createCompound(o[0]); }},
        {"GLabel.create(", 2, [](Scene& s, const Operands& o, Replies&) { s.createLabel(o[0], o[1]); }},
        {"GImage.create(", 2,
         [](Scene& s, const Operands& o, Replies& r) {
             std::string problem;
             if (s.createImage(o[0], o[1], problem)) {
                 const Shape* image = s.find(o[0]);
                 r.push_back(dimension(image->width, image->height));
             } else {
                 r.push_back("error:GImage.create: can't read the picture " + o[1] + ": " + problem);
             }
         }},
        {"GObject.delete(", 1, [](Scene& s, const Operands& o, Replies&) { s.deleteObject(o[0]); }},
        {"GCompound.add(", 2, [](Scene& s, const Operands& o, Replies&) { s.add(o[0], o[1]); }},
        {"GObject.remove(", 1, [](Scene& s, const Operands& o, Replies&) { s.remove(o[0]); }},
        {"GObject.sendForward(", 1, [](Scene& s, const Operands& o, Replies&) { s.sendForward(o[0]); }},
        {"GObject.sendToFront(", 1, [](Scene& s, const Operands& o, Replies&) { s.sendToFront(o[0]); }},
        {"GObject.sendBackward(", 1, [](Scene& s, const Operands& o, Replies&) { s.sendBackward(o[0]); }},
        {"GObject.sendToBack(", 1, [](Scene& s, const Operands& o, Replies&) { s.sendToBack(o[0]); }},
        {"GObject.setLocation(", 3,
         [](Scene& s, const Operands& o, Replies&) { s.setLocation(o[0], real(o[1]), real(o[2])); }},
        {"GObject.setSize(", 3, [](Scene& s, const Operands& o, Replies&) { s.setSize(o[0], real(o[1]), real(o[2])); }},
        {"GObject.setColor(", 2, [](Scene& s, const Operands& o, Replies&) { s.setColor(o[0], o[1]); }},
        {"GObject.setFillColor(", 2, [](Scene& s, const Operands& o, Replies&) { s.setFillColor(o[0], o[1]); }},
        {"GObject.setFilled(", 2, [](Scene& s, const Operands& o, Replies&) { s.setFilled(o[0], flag(o[1])); }},
        {"GObject.setVisible(", 2, [](Scene& s, const Operands& o, Replies&) { s.setVisible(o[0], flag(o[1])); }},
        {"GObject.setLineWidth(", 2, [](Scene& s, const Operands& o, Replies&) { s.setLineWidth(o[0], real(o[1])); }},
        {"GObject.scale(", 3, [](Scene& s, const Operands& o, Replies&) { s.scale(o[0], real(o[1]), real(o[2])); }},
        {"GObject.rotate(", 2, [](Scene& s, const Operands& o, Replies&) { s.rotate(o[0], real(o[1])); }},
        {"G3DRect.setRaised(", 2, [](Scene& s, const Operands& o, Replies&) { s.setRaised(o[0], flag(o[1])); }},
        {"GArc.setStartAngle(", 2, [](Scene& s, const Operands& o, Replies&) { s.setStartAngle(o[0], real(o[1])); }},
        {"GArc.setSweepAngle(", 2, [](Scene& s, const Operands& o, Replies&) { s.setSweepAngle(o[0], real(o[1])); }},
        {"GArc.setFrameRectangle(", 5,
         [](Scene& s, const Operands& o, Replies&) {
             s.setFrameRectangle(o[0], real(o[1]), real(o[2]), real(o[3]), real(o[4]));
         }},
        {"GLine.setStartPoint(", 3,
         [](Scene& s, const Operands& o, Replies&) { s.setStartPoint(o[0], real(o[1]), real(o[2])); }},
        {"GLine.setEndPoint(", 3,
         [](Scene& s, const Operands& o, Replies&) { s.setEndPoint(o[0], real(o[1]), real(o[2])); }},
        {"GPolygon.addVertex(", 3,
         [](Scene& s, const Operands& o, Replies&) { s.addVertex(o[0], real(o[1]), real(o[2])); }},
        {"GLabel.setFont(", 2, [](Scene& s, const Operands& o, Replies&) { s.setFont(o[0], o[1]); }},
        {"GLabel.setLabel(", 2, [](Scene& s, const Operands& o, Replies&) { s.setLabel(o[0], o[1]); }},
        {"GObject.contains(", 3,
         [](Scene& s, const Operands& o, Replies& r) {
             bool inside = false;
             if (!s.contains(o[0], real(o[1]), real(o[2]), inside)) return r.push_back(unknown("GObject.contains", o[0]));
             r.push_back(inside ? "result:true" : "result:false");
         }},
        {"GObject.getBounds(", 1,
         [](Scene& s, const Operands& o, Replies& r) {
             Box box;
             if (!s.bounds(o[0], box)) return r.push_back(unknown("GObject.getBounds", o[0]));
             r.push_back("result:GRectangle(" + numberText(box.x) + ", " + numberText(box.y) + ", " +
                         numberText(box.width) + ", " + numberText(box.height) + ")");
         }},
        {"GLabel.getGLabelSize(", 1,
         [](Scene& s, const Operands& o, Replies& r) {
             double width = 0, height = 0;
             if (!s.labelSize(o[0], width, height)) return r.push_back(unknown("GLabel.getGLabelSize", o[0]));
             r.push_back(dimension(width, height));
         }},
        {"GLabel.getFontAscent(", 1,
         [](Scene& s, const Operands& o, Replies& r) {
             double ascent = 0;
             if (!s.fontAscent(o[0], ascent)) return r.push_back(unknown("GLabel.getFontAscent", o[0]));
             r.push_back("result:" + numberText(ascent));
         }},
        {"GLabel.getFontDescent(", 1,
         [](Scene& s, const Operands& o, Replies& r) {
             double descent = 0;
             if (!s.fontDescent(o[0], descent)) return r.push_back(unknown("GLabel.getFontDescent", o[0]));
             r.push_back("result:" + numberText(descent));
         }},
        {"GWindow.draw(", 2, [](Scene& s, const Operands& o, Replies&) { s.draw(o[0], o[1]); }},
        {"GWindow.create(", 4,
         [](Scene& s, const Operands& o, Replies& r) {
             s.createWindow(o[0], real(o[1]), real(o[2]), o[3]);
             r.push_back("result:ok");
         }},
        {"GWindow.setVisible(", 2, [](Scene& s, const Operands& o, Replies&) { s.setWindowVisible(o[0], flag(o[1])); }},
        {"GWindow.setTitle(", 2, [](Scene& s, const Operands& o, Replies&) { s.setWindowTitle(o[0], o[1]); }},
        {"GWindow.clear(", 1, [](Scene& s, const Operands& o, Replies&) { s.clearWindow(o[0]); }},
        {"GWindow.requestFocus(", 1, [](Scene&, const Operands&, Replies&) {}},
        {"GWindow.getCanvasWidth(", 1,
         [](Scene& s, const Operands& o, Replies& r) {
             double width = 0, height = 0;
             if (!s.canvasSize(o[0], width, height)) return r.push_back("error:GWindow.getCanvasWidth names no window " + o[0]);
             r.push_back("result:" + numberText(width));
         }},
        {"GWindow.getCanvasHeight(", 1,
         [](Scene& s, const Operands& o, Replies& r) {
             double width = 0, height = 0;
             if (!s.canvasSize(o[0], width, height)) return r.push_back("error:GWindow.getCanvasHeight names no window " + o[0]);
             r.push_back("result:" + numberText(height));
         }},
        {"GWindow.addToRegion(", 3, [](Scene&, const Operands&, Replies&) {}},
        {"GWindow.removeFromRegion(", 3, [](Scene&, const Operands&, Replies&) {}},
        {"GWindow.setRegionAlignment(", 3, [](Scene&, const Operands&, Replies&) {}},
    };
    return commands;
}

}  // namespace

Display::Outcome Display::answer(const std::string& head, const Operands& operands, Replies& replies) {
    if (head == "GWindow.repaint(") {
        if (Window* w = shown.window(operands.empty() ? "" : operands[0])) {
            w->changed = true;
            writePicture(*w);
        }
        return ANSWERED;
    }
    if (head == "GWindow.close(" || head == "GWindow.delete(") {
        if (!operands.empty()) closeWindow(operands[0]);
        return ANSWERED;
    }
    if (head == "GTimer.create(" && operands.size() == 2) {
        timers.create(operands[0], real(operands[1]));
        return ANSWERED;
    }
    if (head == "GTimer.deleteTimer(" && operands.size() == 1) {
        timers.remove(operands[0]);
        return ANSWERED;
    }
    if (head == "GTimer.startTimer(" && operands.size() == 1) {
        timers.start(operands[0]);
        return ANSWERED;
    }
    if (head == "GTimer.stopTimer(" && operands.size() == 1) {
        timers.stop(operands[0]);
        return ANSWERED;
    }
    if (head == "GTimer.pause(" && operands.size() == 1) {
        showChanges();
        double milliseconds = real(operands[0]);
        if (milliseconds > 0) {
            std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(std::fmin(milliseconds, 86400e3)));
        }
        replies.push_back("result:ok");
        return ANSWERED;
    }
    if ((head == "GEvent.waitForEvent(" || head == "GEvent.getNextEvent(") && operands.size() == 1) {
        Outcome outcome = ANSWERED;
        answerEventRequest(static_cast<int>(real(operands[0])), head == "GEvent.waitForEvent(", replies, outcome);
        return outcome;
    }
    for (const Command& command : objectCommands()) {
        if (head == command.head && operands.size() == command.operands) {
            command.act(shown, operands, replies);
            return ANSWERED;
        }
    }
    return NOT_MINE;
}

// A request is answered with the tick of the timer that falls due first,
// waited for when the program waits. With no timer running, a program that
// waits for window events waits for its user to close a window: the console
// asks, and Enter or the end of the typed input closes the newest window.
void Display::answerEventRequest(int mask, bool wait, Replies& replies, Outcome& outcome) {
    showChanges();
    std::string timer;
    Timers::Clock::time_point due;
    if (wants(mask, TIMER_EVENT) && timers.next(timer, due)) {
        if (wait) std::this_thread::sleep_until(due);
        if (wait || due <= Timers::Clock::now()) {
            timers.tick(timer);
            replies.push_back("event:timerTicked(\"" + timer + "\", " + eventTime() + ")");
        }
        replies.push_back(ACK);
        return;
    }
    std::vector<std::string> open = shown.openWindows();
    if (!wait) {
        replies.push_back(ACK);
        return;
    }
    if (!wants(mask, WINDOW_EVENT) || open.empty()) {
        outcome = UNANSWERABLE;
        return;
    }
    const Window* newest = shown.window(open.back());
    console.note("[The program waits for you. Press Enter to close window " + std::to_string(newest->number) +
                 ".]");
    std::string typed;
    console.readLine(typed);
    replies.push_back("event:windowClosed(\"" + open.back() + "\", " + eventTime() + ")");
    replies.push_back(ACK);
}

void Display::closeWindow(const std::string& id) {
    Window* w = shown.window(id);
    if (w == nullptr) return;
    writePicture(*w);
    shown.closeWindow(id);
}

void Display::showChanges() {
    for (const std::string& id : shown.openWindows()) writePicture(*shown.window(id));
}

bool Display::prepareFolder() {
    if (folderReady) return true;
    if (folderFailed) return false;
    std::string folder = pictureFolder();
    struct stat info;
    if (mkdir(folder.c_str(), 0777) != 0 && !(errno == EEXIST && stat(folder.c_str(), &info) == 0 &&
                                              S_ISDIR(info.st_mode))) {
        console.note("[The windows can't be shown: the folder " + folder + " can't be made: " +
                     std::strerror(errno) + ".]");
        folderFailed = true;
        return false;
    }
    folderReady = true;
    return true;
}

std::string Display::picturePath(const Window& window) const {
    std::string name = programName.empty() ? "window" : programName + "-window";
    for (char& ch : name) {
        if (ch == '/') ch = '_';
    }
    return pictureFolder() + "/" + name + "-" + std::to_string(window.number) + ".svg";
}

// Written beside its place and then renamed over it, so that a viewer that
// reloads the picture never finds half of it.
void Display::writePicture(Window& window) {
    if (!window.changed || !window.visible || !prepareFolder()) return;
    bool first = !window.shownOnce;
    std::string path = picturePath(window);
    std::string partial = path + ".partial";
    {
        std::ofstream file(partial, std::ios::binary | std::ios::trunc);
        file << pictureOfWindow(shown, window);
        if (!file.flush()) {
            console.note("[The windows can't be shown: " + path + " can't be written.]");
            std::remove(partial.c_str());
            folderFailed = true;
            folderReady = false;
            return;
        }
    }
    std::rename(partial.c_str(), path.c_str());
    window.changed = false;
    window.shownOnce = true;
    if (first) console.note("[Window " + std::to_string(window.number) + " is drawn in " + absolute(path) + "]");
}

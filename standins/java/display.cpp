#include "display.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include "picture.h"
#include "replacefile.h"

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

std::string eventTime() {
    using namespace std::chrono;
    long long now = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    return std::to_string(now);
}

std::string absolute(const std::string& path) {
    std::unique_ptr<char, void (*)(void*)> full(realpath(path.c_str(), nullptr), std::free);
    return full ? full.get() : path;
}

using Replies = std::vector<std::string>;

}  // namespace

Display::Display(Console& screen, const std::string& name) : console(screen), programName(name) {}

std::string Display::pictureFolder() {
    const char* folder = std::getenv(PICTURES_VARIABLE);
    return folder != nullptr && *folder != '\0' ? folder : DEFAULT_PICTURE_FOLDER;
}

void Display::repaint(const std::string& id) {
    if (Window* w = shown.window(id)) {
        w->changed = true;
        writePicture(*w);
    }
}

void Display::pause(double milliseconds) {
    showChanges();
    console.settle();
    if (milliseconds > 0) {
        std::this_thread::sleep_for(
            std::chrono::duration<double, std::milli>(std::fmin(milliseconds, 86400e3)));
    }
}

// A request is answered with the tick of the timer that falls due first,
// waited for when the program waits. With no timer running, a program that
// waits for window events waits for its user to close a window: the console
// asks, and Enter or the end of the typed input closes the newest window.
bool Display::answerEventRequest(int mask, bool wait, Replies& replies) {
    showChanges();
    std::string timer;
    Timers::Clock::time_point due;
    if (wants(mask, TIMER_EVENT) && running.next(timer, due)) {
        if (wait) {
            console.settle();
            std::this_thread::sleep_until(due);
        }
        if (wait || due <= Timers::Clock::now()) {
            running.tick(timer);
            replies.push_back("event:timerTicked(\"" + timer + "\", " + eventTime() + ")");
        }
        replies.push_back(ACK);
        return true;
    }
    std::vector<std::string> open = shown.openWindows();
    if (!wait) {
        replies.push_back(ACK);
        return true;
    }
    if (!wants(mask, WINDOW_EVENT) || open.empty()) return false;
    const Window* newest = shown.window(open.back());
    console.note("[The program waits for you. Press Enter to close window " + std::to_string(newest->number) +
                 ".]");
    std::string typed;
    console.readLine(typed);
    replies.push_back("event:windowClosed(\"" + open.back() + "\", " + eventTime() + ")");
    replies.push_back(ACK);
    return true;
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
    if (mkdir(folder.c_str(), 0777) != 0 &&
        !(errno == EEXIST && stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode))) {
        console.note("[The windows can't be shown: the folder " + folder +
                     " can't be made: " + std::strerror(errno) + ".]");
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
    shown.markChangedWindows();
    if (!window.changed || !window.visible || !prepareFolder()) return;
    bool first = !window.shownOnce;
    std::string path = picturePath(window);
    if (!replaceFile(path, pictureOfWindow(shown, window))) {
        console.note("[The windows can't be shown: " + path + " can't be written.]");
        folderFailed = true;
        folderReady = false;
        return;
    }
    window.changed = false;
    window.shownOnce = true;
    if (first)
        console.note("[Window " + std::to_string(window.number) + " is drawn in " + absolute(path) + "]");
}

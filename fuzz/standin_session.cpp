#include "standin_session.h"

#include <stdlib.h>

#include <memory>

#include "protocol.h"
#include "session.h"
#include "support/scratch_folder.h"

namespace {

std::vector<std::string> replies;
std::unique_ptr<Display> screen;
std::unique_ptr<Interactors> controls;
std::unique_ptr<BufferedImages> images;
std::unique_ptr<Person> someone;

// Points the stand-in's console at nothing and its pictures at the folder.
bool nameStandInFiles(const std::string& pictures) {
    setenv("CORVANTH_JAVA_CONSOLE", "/dev/null", 1);
    setenv("CORVANTH_JAVA_INPUT", "/dev/null", 1);
    setenv("CORVANTH_JAVA_PICTURES", pictures.c_str(), 1);
    return true;
}

// The console and the picture folder are named before the console is
// first opened. The folder goes, pictures and all, when the process exits.
const std::string& scratchFolder() {
    static const ScratchFolder folder("fuzz-standin");
    static const bool named = nameStandInFiles(folder.path());
    static_cast<void>(named);
    return folder.path();
}

}  // namespace

void startStandInSession() {
    scratchFolder();
    forgetIds();
    replies.clear();
    controls = std::make_unique<Interactors>();
    screen = std::make_unique<Display>(console(), "fuzz", *controls);
    images = std::make_unique<BufferedImages>();
    someone = std::make_unique<Person>();
}

const std::vector<std::string>& sentReplies() {
    return replies;
}

const std::string& pictureFolderOfSession() {
    return scratchFolder();
}

Console& console() {
    scratchFolder();
    static Console window;
    return window;
}

Display& display() {
    return *screen;
}

Interactors& interactors() {
    return *controls;
}

BufferedImages& bufferedImages() {
    return *images;
}

Person& person() {
    return *someone;
}

void send(const std::string& line) {
    replies.push_back(line);
}

// Nothing arrives while the harness waits, and nobody types: what is ready
// now is all there will be.
void waitUntil(const std::function<bool()>& ready, Timers::Clock::time_point) {
    ready();
}

void closeConsole() {}

void endWith(int status) {
    throw StandInEnded{status, ""};
}

void endUnanswered(const std::string& why, const std::string& command) {
    throw StandInEnded{3, why + ": " + command};
}

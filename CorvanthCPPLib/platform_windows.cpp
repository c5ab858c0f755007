// Platform: window, timer and sound commands.
#include "gtimer.h"
#include "gwindow.h"
#include "platform.h"
#include "private/commandline.h"

using namespace corvanth_detail;

// newId records windowData in windowTable under its id text before writing the id; status() sends
// the line and then calls getStatus, unlike the plain send() of the other window commands.
void Platform::createGWindow(const GWindow& gw, double width, double height, GObject* topCompound) {
    CommandLine("GWindow.create").newId(gw).real(width).real(height).id(topCompound).status();
}

void Platform::close(const GWindow& gw) {
    CommandLine("GWindow.close").id(gw).send();
}

void Platform::deleteGWindow(const GWindow& gw) {
    // droppedId takes the window out of windowTable before the delete line is sent.
    CommandLine("GWindow.delete").droppedId(gw).send();
}

void Platform::requestFocus(const GWindow& gw) {
    CommandLine("GWindow.requestFocus").id(gw).send();
}

void Platform::clear(const GWindow& gw) {
    CommandLine("GWindow.clear").id(gw).send();
}

void Platform::repaint(const GWindow& gw) {
    CommandLine("GWindow.repaint").id(gw).send();
}

void Platform::setVisible(const GWindow& gw, bool flag) {
    CommandLine("GWindow.setVisible").id(gw).boolean(flag).send();
}

void Platform::setWindowTitle(const GWindow& gw, std::string title) {
    CommandLine("GWindow.setTitle").id(gw).text(title).send();
}

// question() sends the line through putPipeQuestion, and stringToReal parses the reply.
double Platform::getCanvasWidth(const GWindow& gw) {
    return CommandLine("GWindow.getCanvasWidth").id(gw).question().realValue();
}

double Platform::getCanvasHeight(const GWindow& gw) {
    return CommandLine("GWindow.getCanvasHeight").id(gw).question().realValue();
}

double Platform::getScreenWidth() {
    // No id operand: the line is only the head and empty parentheses.
    return CommandLine("GWindow.getScreenWidth").question().realValue();
}

double Platform::getScreenHeight() {
    return CommandLine("GWindow.getScreenHeight").question().realValue();
}

void Platform::pause(double milliseconds) {
    // status() makes the call return only once getStatus has returned.
    CommandLine("GTimer.pause").real(milliseconds).status();
}

void Platform::createTimer(const GTimer& timer, double delay) {
    // The timer's timerData is put into timerTable under its id text before the line is sent;
    // deleteTimer's droppedId removes it again.
    CommandLine("GTimer.create").newId(timer).real(delay).send();
}

void Platform::deleteTimer(const GTimer& timer) {
    CommandLine("GTimer.deleteTimer").droppedId(timer).send();
}

void Platform::startTimer(const GTimer& timer) {
    CommandLine("GTimer.startTimer").id(timer).send();
}

void Platform::stopTimer(const GTimer& timer) {
    CommandLine("GTimer.stopTimer").id(timer).send();
}

void Platform::createSound(Sound* sound, std::string filename) {
    // Sounds are identified by the Sound pointer itself and are never put in a table; create waits
    // on getStatus through status().
    CommandLine("Sound.create").id(sound).text(filename).status();
}

void Platform::deleteSound(Sound* sound) {
    CommandLine("Sound.delete").id(sound).send();
}

void Platform::playSound(Sound* sound) {
    CommandLine("Sound.play").id(sound).send();
}

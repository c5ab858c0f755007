// Platform: window, timer and sound commands.
#include "gtimer.h"
#include "gwindow.h"
#include "platform.h"
#include "private/commandline.h"
#include "private/idtables.h"
#include "private/replies.h"
#include "strlib.h"

void Platform::createGWindow(const GWindow& gw, double width, double height, GObject* topCompound) {
    windowTable.put(idText(gw.windowData), gw.windowData);
    CommandLine("GWindow.create").id(gw.windowData).real(width).real(height).id(topCompound).send();
    getStatus();
}

void Platform::close(const GWindow& gw) {
    CommandLine("GWindow.close").id(gw.windowData).send();
}

void Platform::deleteGWindow(const GWindow& gw) {
    windowTable.remove(idText(gw.windowData));
    CommandLine("GWindow.delete").id(gw.windowData).send();
}

void Platform::requestFocus(const GWindow& gw) {
    CommandLine("GWindow.requestFocus").id(gw.windowData).send();
}

void Platform::clear(const GWindow& gw) {
    CommandLine("GWindow.clear").id(gw.windowData).send();
}

void Platform::repaint(const GWindow& gw) {
    CommandLine("GWindow.repaint").id(gw.windowData).send();
}

void Platform::setVisible(const GWindow& gw, bool flag) {
    CommandLine("GWindow.setVisible").id(gw.windowData).boolean(flag).send();
}

void Platform::setWindowTitle(const GWindow& gw, std::string title) {
    CommandLine("GWindow.setTitle").id(gw.windowData).text(title).send();
}

double Platform::getCanvasWidth(const GWindow& gw) {
    CommandLine("GWindow.getCanvasWidth").id(gw.windowData).send();
    return stringToReal(getResult(true));
}

double Platform::getCanvasHeight(const GWindow& gw) {
    CommandLine("GWindow.getCanvasHeight").id(gw.windowData).send();
    return stringToReal(getResult(true));
}

double Platform::getScreenWidth() {
    CommandLine("GWindow.getScreenWidth").send();
    return stringToReal(getResult(true));
}

double Platform::getScreenHeight() {
    CommandLine("GWindow.getScreenHeight").send();
    return stringToReal(getResult(true));
}

void Platform::pause(double milliseconds) {
    CommandLine("GTimer.pause").real(milliseconds).send();
    getStatus();
}

void Platform::createTimer(const GTimer& timer, double delay) {
    timerTable.put(idText(timer.timerData), timer.timerData);
    CommandLine("GTimer.create").id(timer.timerData).real(delay).send();
}

void Platform::deleteTimer(const GTimer& timer) {
    timerTable.remove(idText(timer.timerData));
    CommandLine("GTimer.deleteTimer").id(timer.timerData).send();
}

void Platform::startTimer(const GTimer& timer) {
    CommandLine("GTimer.startTimer").id(timer.timerData).send();
}

void Platform::stopTimer(const GTimer& timer) {
    CommandLine("GTimer.stopTimer").id(timer.timerData).send();
}

void Platform::createSound(Sound* sound, std::string filename) {
    CommandLine("Sound.create").id(sound).text(filename).send();
    getStatus();
}

void Platform::deleteSound(Sound* sound) {
    CommandLine("Sound.delete").id(sound).send();
}

void Platform::playSound(Sound* sound) {
    CommandLine("Sound.play").id(sound).send();
}

// Platform: window, timer and sound commands.
#include "gwindow.h"
#include "platform.h"
#include "private/commandline.h"

void Platform::close(const GWindow& gw) {
    CommandLine("GWindow.close").id(gw).send();
}

void Platform::deleteGWindow(const GWindow& gw) {
    CommandLine("GWindow.delete").droppedId(gw).send();
}

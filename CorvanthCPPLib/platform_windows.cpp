// Platform: window, timer and sound commands.
#include "gwindow.h"
#include "platform.h"
#include "private/commandline.h"
#include "private/idtables.h"

void Platform::close(const GWindow& gw) {
    CommandLine("GWindow.close").id(gw.windowData).send();
}

void Platform::deleteGWindow(const GWindow& gw) {
    windowTable.remove(idText(gw.windowData));
    CommandLine("GWindow.delete").id(gw.windowData).send();
}

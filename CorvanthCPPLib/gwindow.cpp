#include "gwindow.h"

#include "platform.h"

static Platform* pp = getPlatform();

GWindow::GWindow(GWindowData* data) : windowData(data) {}

GWindow::~GWindow() = default;

bool GWindow::operator==(GWindow other) const {
    return windowData == other.windowData;
}

bool GWindow::operator!=(GWindow other) const {
    return windowData != other.windowData;
}

void GWindow::close() {
    pp->close(*this);
    pp->deleteGWindow(*this);
}

void exitGraphics() {
    pp->exitGraphics();
}

// A program for the end-to-end test of the object commands: it runs in
// console mode against the stand-in back end, sends a sample of the
// commands of shapes, labels, images and compounds through Platform, and
// prints the ids it used and what the queries answered. The objects are
// plain memory: a command only names its object by its address.
#include <iostream>
#include <string>

#include "error.h"
#include "gwindow.h"
#include "platform.h"
#include "private/commandline.h"
#include "private/idtables.h"
#include "startup.h"

using namespace corvanth_detail;

namespace {

long storage[4];

GObject* object(int index) {
    return reinterpret_cast<GObject*>(&storage[index]);
}

}  // namespace

int Main() {
    Platform& pp = *getPlatform();
    GObject* rect = object(0);
    GObject* label = object(1);
    GObject* top = object(2);
    GObject* image = object(3);
    static GWindowData record;
    GWindow window(&record);
    std::cout << "ids " << idText(rect) << " " << idText(label) << " " << idText(top) << " " << idText(image)
              << " " << idText(&record) << std::endl;

    pp.createGRect(rect, 100, 50);
    pp.setLocation(rect, 12.5, -3);
    pp.setFilled(rect, true);
    pp.setColor(rect, "#FF0000");
    pp.createGLabel(label, "Score: \"10\"");
    pp.createGCompound(top);
    pp.add(top, rect);
    pp.createGWindow(window, 300, 200, top);
    pp.draw(window, label);
    std::cout << "contains " << pp.contains(rect, 13, -2) << " " << pp.contains(rect, 200, 0) << std::endl;
    std::cout << "bounds " << pp.getBounds(rect).toString() << std::endl;
    std::cout << "label " << (pp.getFontAscent(label) > 0) << " " << (pp.getFontDescent(label) > 0) << " "
              << (pp.getGLabelSize(label).getWidth() > 0) << std::endl;
    try {
        pp.createGImage(image, "missing.png");
    } catch (const ErrorException& ex) {
        std::cout << "image " << ex.getMessage() << std::endl;
    }
    pp.remove(rect);
    pp.deleteGObject(rect);
    pp.deleteGObject(label);
    return 0;
}

int main(int argc, char** argv) {
    return startupMain(argc, argv);
}

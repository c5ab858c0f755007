// A console program for the end-to-end tests of the controls: it runs in
// console mode against the stand-in back end and does what its first
// argument names, printing what the back end answers.
//   click     a button "OK" and a text field; waits for an action event and
//             prints its command, whether its source is the button, and the
//             field's text;
//   state     sets and reads back a check box, a slider, a text field, a
//             chooser and a text area;
//   images    paints, resizes, saves, loads and scales buffered images;
//   dialogs   shows each option-pane dialog and an open file dialog.
// The objects are plain memory: the commands use only their addresses.
// It starts through the exercise's own main (ReverseFile/main.cpp).
#include <iostream>
#include <string>

#include "error.h"
#include "filelib.h"
#include "gevents.h"
#include "platform.h"
#include "startup.h"

namespace {

Platform* pp = getPlatform();
long memory[4];

GObject* object(int i) {
    return reinterpret_cast<GObject*>(&memory[i]);
}

int click() {
    GObject* button = object(0);
    GObject* field = object(1);
    pp->createGTextField(field, 10);
    pp->createGButton(button, "OK");
    GActionEvent event(waitForEvent(ACTION_EVENT));
    std::cout << "command " << event.getActionCommand() << std::endl;
    std::cout << "from the button " << (event.getSource() == button) << std::endl;
    std::cout << "text [" << pp->getText(field) << "]" << std::endl;
    return 0;
}

int state() {
    pp->createGCheckBox(object(0), "Bold");
    std::cout << "selected " << pp->isSelected(object(0));
    pp->setSelected(object(0), true);
    std::cout << " " << pp->isSelected(object(0)) << std::endl;
    pp->createGSlider(object(1), 0, 100, 50);
    std::cout << "value " << pp->getValue(object(1));
    pp->setValue(object(1), 70);
    std::cout << " " << pp->getValue(object(1));
    pp->setValue(object(1), 170);
    std::cout << " " << pp->getValue(object(1)) << std::endl;
    pp->createGTextField(object(2), 10);
    std::cout << "text [" << pp->getText(object(2)) << "]";
    pp->setText(object(2), "say \"hi\"\nnow");
    std::cout << " [" << pp->getText(object(2)) << "]" << std::endl;
    pp->createGChooser(object(3));
    std::cout << "item [" << pp->getSelectedItem(object(3)) << "]";
    pp->addItem(object(3), "Red");
    pp->addItem(object(3), "Blue");
    std::cout << " [" << pp->getSelectedItem(object(3)) << "]";
    pp->setSelectedItem(object(3), "Blue");
    std::cout << " [" << pp->getSelectedItem(object(3)) << "]";
    pp->setSelectedItem(object(3), "Green");
    std::cout << " [" << pp->getSelectedItem(object(3)) << "]" << std::endl;
    GDimension size = pp->getSize(object(0));
    std::cout << "size " << size.getWidth() << " " << size.getHeight() << std::endl;
    pp->gtextarea_create(object(2), 300, 150.5);
    pp->gtextarea_setText(object(2), "one, \"two\"");
    pp->gtextarea_setFont(object(2), "Monospaced-12");
    pp->gtextarea_setEditable(object(2), false);
    pp->gtextarea_setBackgroundColor(object(2), "yellow");
    std::cout << "area [" << pp->gtextarea_getText(object(2)) << "]" << std::endl;
    return 0;
}

int images() {
    pp->gbufferedimage_constructor(object(0), 10.9, 20.2, 4.9, 3.1, 0xFFFFFF);
    pp->gbufferedimage_fillRegion(object(0), 1, 1, 10, 10, 0xFF0000);
    pp->gbufferedimage_setRGB(object(0), 0.5, 2.9, 0x0000FF);
    pp->gbufferedimage_resize(object(0), 6, 2, true);
    pp->gbufferedimage_save(object(0), "small.ppm");
    pp->gbufferedimage_constructor(object(1), 0, 0, 1, 1, 0);
    pp->gbufferedimage_constructor(object(2), 0, 0, 1, 1, 0);
    std::cout << "load " << pp->gbufferedimage_load(object(1), "small.ppm") << std::endl;
    std::cout << "scale " << pp->gbufferedimage_scale(object(1), object(2), 12, 4) << std::endl;
    pp->gbufferedimage_fill(object(2), 0x00FF00);
    pp->gbufferedimage_save(object(2), "big.ppm");
    try {
        pp->gbufferedimage_save(object(2), "no/such/folder/x.ppm");
    } catch (const ErrorException& ex) {
        std::cout << "error " << ex.getMessage() << std::endl;
    }
    try {
        pp->gbufferedimage_load(object(2), "missing.ppm");
    } catch (const ErrorException& ex) {
        std::cout << "error " << ex.getMessage() << std::endl;
    }
    return 0;
}

Vector<std::string> colours() {
    Vector<std::string> list;
    list.add("red");
    list.add("green");
    list.add("blue");
    return list;
}

int dialogs() {
    std::cout << "confirm " << pp->goptionpane_showConfirmDialog("Continue?", "Question", 0, nullptr)
              << std::endl;
    std::cout << "input [" << pp->goptionpane_showInputDialog("Name?", "Ask", nullptr) << "]" << std::endl;
    pp->goptionpane_showMessageDialog("Saved.", "Note", 1, nullptr);
    std::cout << "message done" << std::endl;
    std::cout << "option " << pp->goptionpane_showOptionDialog("Pick", "Menu", colours(), "green", nullptr)
              << std::endl;
    std::cout << "file [" << openFileDialog("Pick one", "", "*.txt") << "]" << std::endl;
    return 0;
}

}  // namespace

int Main() {
    char** arguments = getArguments();
    std::string scenario = getArgumentCount() > 1 ? arguments[1] : "";
    if (scenario == "click") return click();
    if (scenario == "state") return state();
    if (scenario == "images") return images();
    if (scenario == "dialogs") return dialogs();
    std::cerr << "controls_probe: unknown scenario" << std::endl;
    return 2;
}

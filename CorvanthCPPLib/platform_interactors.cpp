// Platform: interactor commands.
#include "platform.h"
#include "private/commandline.h"

using namespace corvanth_detail;

// Sets the action command on any interactor by its id, whatever its kind.
void Platform::setActionCommand(GObject* gobj, std::string cmd) {
    CommandLine("GInteractor.setActionCommand").id(gobj).text(cmd).send();
}

// The question step comes before the read, and dimensionValue turns the back end's reply into a
// GDimension.
GDimension Platform::getSize(GObject* gobj) {
    return CommandLine("GInteractor.getSize").id(gobj).question().dimensionValue();
}

// Each create command in this file names its object with newSourceId, and every later command for
// it uses id.
void Platform::createGButton(GObject* gobj, std::string label) {
    CommandLine("GButton.create").newSourceId(gobj).text(label).send();
}

void Platform::gbutton_setEnabled(GObject* gobj, bool value) {
    CommandLine("GButton.setEnabled").id(gobj).boolean(value).send();
}

void Platform::createGCheckBox(GObject* gobj, std::string label) {
    CommandLine("GCheckBox.create").newSourceId(gobj).text(label).send();
}

bool Platform::isSelected(GObject* gobj) {
    return CommandLine("GCheckBox.isSelected").id(gobj).question().boolValue();
}

void Platform::setSelected(GObject* gobj, bool state) {
    CommandLine("GCheckBox.setSelected").id(gobj).boolean(state).send();
}

// The three integers go in the order min, max, value; nothing here checks that value lies between
// the first two.
void Platform::createGSlider(GObject* gobj, int min, int max, int value) {
    CommandLine("GSlider.create").newSourceId(gobj).integer(min).integer(max).integer(value).send();
}

// Despite the general name, this asks only the GSlider command; the same holds for isSelected with
// GCheckBox and getText with GTextField.
int Platform::getValue(GObject* gobj) {
    return CommandLine("GSlider.getValue").id(gobj).question().intValue();
}

void Platform::setValue(GObject* gobj, int value) {
    CommandLine("GSlider.setValue").id(gobj).integer(value).send();
}

void Platform::createGTextField(GObject* gobj, int nChars) {
    CommandLine("GTextField.create").newSourceId(gobj).integer(nChars).send();
}

std::string Platform::getText(GObject* gobj) {
    return CommandLine("GTextField.getText").id(gobj).question().stringValue();
}

void Platform::setText(GObject* gobj, std::string str) {
    CommandLine("GTextField.setText").id(gobj).text(str).send();
}

void Platform::createGChooser(GObject* gobj) {
    CommandLine("GChooser.create").newSourceId(gobj).send();
}

// Each call sends one item, so a chooser's list is built up one addItem at a time.
void Platform::addItem(GObject* gobj, std::string item) {
    CommandLine("GChooser.addItem").id(gobj).text(item).send();
}

std::string Platform::getSelectedItem(GObject* gobj) {
    return CommandLine("GChooser.getSelectedItem").id(gobj).question().stringValue();
}

void Platform::setSelectedItem(GObject* gobj, std::string item) {
    CommandLine("GChooser.setSelectedItem").id(gobj).text(item).send();
}

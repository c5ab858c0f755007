// Platform: interactor commands.
#include "platform.h"
#include "private/commandline.h"
#include "private/idtables.h"
#include "private/replies.h"
#include "strlib.h"

namespace {

// Action events name their source by this id, so the entry must be there
// before the back end can know the object.
void enterSource(GObject* gobj) {
    sourceTable.put(idText(gobj), gobj);
}

}  // namespace

void Platform::setActionCommand(GObject* gobj, std::string cmd) {
    CommandLine("GInteractor.setActionCommand").id(gobj).text(cmd).send();
}

GDimension Platform::getSize(GObject* gobj) {
    CommandLine("GInteractor.getSize").id(gobj).send();
    return scanDimension(getResult(true));
}

void Platform::createGButton(GObject* gobj, std::string label) {
    enterSource(gobj);
    CommandLine("GButton.create").id(gobj).text(label).send();
}

void Platform::gbutton_setEnabled(GObject* gobj, bool value) {
    CommandLine("GButton.setEnabled").id(gobj).boolean(value).send();
}

void Platform::createGCheckBox(GObject* gobj, std::string label) {
    enterSource(gobj);
    CommandLine("GCheckBox.create").id(gobj).text(label).send();
}

bool Platform::isSelected(GObject* gobj) {
    CommandLine("GCheckBox.isSelected").id(gobj).send();
    return getResult(true) == "true";
}

void Platform::setSelected(GObject* gobj, bool state) {
    CommandLine("GCheckBox.setSelected").id(gobj).boolean(state).send();
}

void Platform::createGSlider(GObject* gobj, int min, int max, int value) {
    enterSource(gobj);
    CommandLine("GSlider.create").id(gobj).integer(min).integer(max).integer(value).send();
}

int Platform::getValue(GObject* gobj) {
    CommandLine("GSlider.getValue").id(gobj).send();
    return stringToInteger(getResult(true));
}

void Platform::setValue(GObject* gobj, int value) {
    CommandLine("GSlider.setValue").id(gobj).integer(value).send();
}

void Platform::createGTextField(GObject* gobj, int nChars) {
    enterSource(gobj);
    CommandLine("GTextField.create").id(gobj).integer(nChars).send();
}

std::string Platform::getText(GObject* gobj) {
    CommandLine("GTextField.getText").id(gobj).send();
    return getResult(true);
}

void Platform::setText(GObject* gobj, std::string str) {
    CommandLine("GTextField.setText").id(gobj).text(str).send();
}

void Platform::createGChooser(GObject* gobj) {
    enterSource(gobj);
    CommandLine("GChooser.create").id(gobj).send();
}

void Platform::addItem(GObject* gobj, std::string item) {
    CommandLine("GChooser.addItem").id(gobj).text(item).send();
}

std::string Platform::getSelectedItem(GObject* gobj) {
    CommandLine("GChooser.getSelectedItem").id(gobj).send();
    return getResult(true);
}

void Platform::setSelectedItem(GObject* gobj, std::string item) {
    CommandLine("GChooser.setSelectedItem").id(gobj).text(item).send();
}

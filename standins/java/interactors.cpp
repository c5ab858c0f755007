/*
 * Keeps every control in a map keyed by id, beside a vector of ids in creation order, and the two
 * always hold the same ids because create and forget update both. The creation calls build a
 * Control and hand it to create, and the typed queries and setters go through find, which throws
 * CommandFault for an unknown id or a kind the operation does not accept. click, type,
 * usableControls, describe, question, unusable and use act for a user, finding controls through
 * creationOrder and reporting actions as event lines built by actionEvent.
 */
#include "interactors.h"

#include <algorithm>
#include <cstdio>

#include "console.h"
#include "numbertext.h"

namespace {

// Room for one character of a caption, a column or an item, in pixels.
const int CHARACTER_WIDTH = 8;

// text between double quotes in the quoted-string format, as event lines
// carry texts: \a \b \t \n \v \f \r, a doubled backslash, and three octal
// digits for the double quote and every byte outside blank to tilde.
std::string quotedText(const std::string& text) {
    // The two strings pair up by position: a byte found at index i of letters is written as a
    // backslash plus escapes[i], so a tab (index 2) becomes \t.
    static const std::string letters = "\a\b\t\n\v\f\r";
    static const std::string escapes = "abtnvfr";
    std::string out = "\"";
    for (char ch : text) {
        auto byte = static_cast<unsigned char>(ch);
        // The letter escapes are tried before the octal case, so a newline, though below blank,
        // comes out as \n rather than \012.
        std::string::size_type letter = letters.find(ch);
        if (letter != std::string::npos) {
            out += '\\';
            out += escapes[letter];
        } else if (ch == '\\') {
            out += "\\\\";
        } else if (ch == '"' || byte < ' ' || byte > '~') {
            // Room for a backslash, three octal digits and the terminating null; any unsigned char
            // fits in three octal digits (at most 377). For example '"' (34) becomes \042, and
            // byte 0xE9 becomes \351.
            char octal[5];
            std::snprintf(octal, sizeof octal, "\\%03o", byte);
            out += octal;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

}  // namespace

// Assignment replaces any control already under the id. The id is then removed from creationOrder
// and appended again, so a re-created id counts as the newest for click and comes last for type
// and usableControls.
void Interactors::create(const std::string& id, Control control) {
    controls[id] = control;
    creationOrder.erase(std::remove(creationOrder.begin(), creationOrder.end(), id), creationOrder.end());
    creationOrder.push_back(id);
}

void Interactors::createButton(const std::string& id, const std::string& caption) {
    // The action command starts as the caption. setActionCommand may change it later, and the
    // event line carries the command, not the caption.
    Control button(Kind::BUTTON);
    button.caption = caption;
    button.actionCommand = caption;
    create(id, button);
}

void Interactors::createCheckBox(const std::string& id, const std::string& caption) {
    Control checkBox(Kind::CHECK_BOX);
    checkBox.caption = caption;
    checkBox.actionCommand = caption;
    create(id, checkBox);
}

void Interactors::createSlider(const std::string& id, int min, int max, int value) {
    Control slider(Kind::SLIDER);
    slider.min = min;
    // A max below min is raised to min before the value is clamped; for example min 10, max 5,
    // value 0 gives bounds 10..10 and value 10. This also keeps std::clamp's requirement lo <= hi
    // for later setValue calls.
    slider.max = std::max(min, max);
    slider.value = std::clamp(value, slider.min, slider.max);
    create(id, slider);
}

void Interactors::createTextField(const std::string& id, int columns) {
    Control field(Kind::TEXT_FIELD);
    // A negative column count is stored as 0, which gives a field width of 8 in size.
    field.columns = std::max(columns, 0);
    create(id, field);
}

void Interactors::createChooser(const std::string& id) {
    create(id, Control(Kind::CHOOSER));
}

void Interactors::createTextArea(const std::string& id, double width, double height) {
    Control area(Kind::TEXT_AREA);
    area.width = width;
    area.height = height;
    create(id, area);
}

void Interactors::forget(const std::string& id) {
    // Every deleted object comes here: most are no control.
    if (controls.erase(id) == 0) return;
    // The linear scan of creationOrder runs only for ids that really were controls.
    creationOrder.erase(std::remove(creationOrder.begin(), creationOrder.end(), id), creationOrder.end());
}

Interactors::Control& Interactors::find(const std::string& id, const std::vector<Kind>& kinds) {
    auto found = controls.find(id);
    if (found == controls.end()) throw CommandFault("no control has the id " + id);
    // An empty kinds list accepts a control of any kind; otherwise its kind must be one of those
    // listed.
    if (!kinds.empty() && std::find(kinds.begin(), kinds.end(), found->second.kind) == kinds.end()) {
        throw CommandFault("the control " + id + " is not of the kind the command needs");
    }
    return found->second;
}

const Interactors::Control& Interactors::find(const std::string& id, const std::vector<Kind>& kinds) const {
    // The const overload reuses the non-const lookup, which changes nothing, and hands the
    // reference back as const.
    return const_cast<Interactors*>(this)->find(id, kinds);
}

void Interactors::setActionCommand(const std::string& id, const std::string& command) {
    find(id, {}).actionCommand = command;
}

const Interactors::Control* Interactors::control(const std::string& id) const {
    auto found = controls.find(id);
    return found == controls.end() ? nullptr : &found->second;
}

void Interactors::size(const std::string& id, double& width, double& height) const {
    const Control& control = find(id, {});
    width = 0;
    // Starts from width 0 and height 24; only buttons and text areas set another height. For
    // example, a button captioned "OK" is 16 + 8 * 2 = 32 wide and 26 high.
    height = 24;
    switch (control.kind) {
    case Kind::BUTTON:
        width = 16 + CHARACTER_WIDTH * static_cast<double>(control.caption.size());
        height = 26;
        break;
    case Kind::CHECK_BOX: width = 24 + CHARACTER_WIDTH * static_cast<double>(control.caption.size()); break;
    case Kind::SLIDER: width = 200; break;
    case Kind::TEXT_FIELD: width = 8 + CHARACTER_WIDTH * static_cast<double>(control.columns); break;
    case Kind::CHOOSER: {
        std::string::size_type longest = 0;
        // The width follows the longest item: items "a" and "three" give 32 + 8 * 5 = 72, and no
        // items give 32.
        for (const std::string& item : control.items) longest = std::max(longest, item.size());
        width = 32 + CHARACTER_WIDTH * static_cast<double>(longest);
        break;
    }
    case Kind::TEXT_AREA:
        width = control.width;
        height = control.height;
        break;
    }
}

std::string Interactors::sizeText(const std::string& id) const {
    double width = 0, height = 0;
    size(id, width, height);
    return "GDimension(" + numberText(width) + ", " + numberText(height) + ")";
}

void Interactors::setEnabled(const std::string& id, bool enabled) {
    find(id, {Kind::BUTTON}).enabled = enabled;
}

bool Interactors::isSelected(const std::string& id) const {
    return find(id, {Kind::CHECK_BOX}).selected;
}

void Interactors::setSelected(const std::string& id, bool selected) {
    find(id, {Kind::CHECK_BOX}).selected = selected;
}

int Interactors::value(const std::string& id) const {
    return find(id, {Kind::SLIDER}).value;
}

void Interactors::setValue(const std::string& id, int value) {
    Control& slider = find(id, {Kind::SLIDER});
    slider.value = std::clamp(value, slider.min, slider.max);
}

std::string Interactors::text(const std::string& id) const {
    return find(id, {Kind::TEXT_FIELD, Kind::TEXT_AREA}).text;
}

void Interactors::setText(const std::string& id, const std::string& text) {
    Control& control = find(id, {Kind::TEXT_FIELD, Kind::TEXT_AREA});
    control.text = text;
    // A text field holds one line: its line ends become blanks.
    if (control.kind == Kind::TEXT_FIELD) std::replace(control.text.begin(), control.text.end(), '\n', ' ');
}

void Interactors::addItem(const std::string& id, const std::string& item) {
    find(id, {Kind::CHOOSER}).items.push_back(item);
}

std::string Interactors::selectedItem(const std::string& id) const {
    const Control& chooser = find(id, {Kind::CHOOSER});
    // selectedIndex starts at 0 and only ever takes an index found in items, so it stays in range
    // and the first item stays selected until another is chosen.
    return chooser.items.empty() ? "" : chooser.items[chooser.selectedIndex];
}

void Interactors::setSelectedItem(const std::string& id, const std::string& item) {
    Control& chooser = find(id, {Kind::CHOOSER});
    // Among duplicate items std::find returns the first, so that one becomes selected.
    auto found = std::find(chooser.items.begin(), chooser.items.end(), item);
    if (found != chooser.items.end()) {
        chooser.selectedIndex = static_cast<std::string::size_type>(found - chooser.items.begin());
    }
}

void Interactors::setFont(const std::string& id, const std::string& font) {
    find(id, {Kind::TEXT_AREA}).font = font;
}

void Interactors::setEditable(const std::string& id, bool editable) {
    find(id, {Kind::TEXT_AREA}).editable = editable;
}

void Interactors::setBackgroundColor(const std::string& id, const std::string& color) {
    find(id, {Kind::TEXT_AREA}).background = color;
}

// Walks creationOrder backward, so the newest control wins when captions repeat. controls[*id]
// cannot add an entry because every id in creationOrder is in the map. A disabled match throws at
// once rather than falling through to an older control. A check box is toggled before its event
// line is built.
std::string Interactors::click(const std::string& caption, long long time) {
    for (auto id = creationOrder.rbegin(); id != creationOrder.rend(); ++id) {
        Control& control = controls[*id];
        bool clickable = control.kind == Kind::BUTTON || control.kind == Kind::CHECK_BOX;
        if (!clickable || control.caption != caption) continue;
        if (!control.enabled) throw CommandFault("the button " + caption + " is disabled");
        if (control.kind == Kind::CHECK_BOX) control.selected = !control.selected;
        return actionEvent(*id, control, time);
    }
    throw CommandFault("no button or check box has the caption " + caption);
}

// number counts text fields only, from 1 in creation order, so a number of 0 or less never matches
// and throws. Unlike setText, line ends in text are kept.
void Interactors::type(int number, const std::string& text) {
    int fields = 0;
    for (const std::string& id : creationOrder) {
        Control& control = controls[id];
        if (control.kind == Kind::TEXT_FIELD && ++fields == number) {
            control.text = text;
            return;
        }
    }
    throw CommandFault("there is no text field number " + std::to_string(number));
}

// For example, id "b1", command "OK" and time 5 give event:actionPerformed("b1", "OK", 5).
std::string Interactors::actionEvent(const std::string& id, const Control& control, long long time) {
    return "event:actionPerformed(" + quotedText(id) + ", " + quotedText(control.actionCommand) + ", " +
           std::to_string(time) + ")";
}

std::vector<std::string> Interactors::usableControls() const {
    std::vector<std::string> usable;
    for (const std::string& id : creationOrder) {
        // at() rather than operator[], since this method is const; every id in creationOrder is in
        // the map.
        if (controls.at(id).kind != Kind::TEXT_AREA) usable.push_back(id);
    }
    return usable;
}

std::string Interactors::describe(const std::string& id) const {
    const Control& control = find(id, {});
    switch (control.kind) {
    case Kind::BUTTON:
        return "button " + shownQuoted(control.caption) + (control.enabled ? "" : ", disabled");
    case Kind::CHECK_BOX:
        return "check box " + shownQuoted(control.caption) + (control.selected ? ", on" : ", off");
    case Kind::SLIDER:
        return "slider from " + std::to_string(control.min) + " to " + std::to_string(control.max) + ", at " +
               std::to_string(control.value);
    case Kind::TEXT_FIELD: return "text field " + shownQuoted(control.text);
    case Kind::CHOOSER: {
        std::string items;
        for (std::string::size_type at = 0; at < control.items.size(); at++) {
            items += (at == 0 ? "" : ", ") + shownQuoted(control.items[at]);
        }
        // For example, items "x" and "y" with the second selected give: chooser of "x", "y", at
        // "y".
        return "chooser of " + (items.empty() ? std::string("no items") : items) +
               (control.items.empty() ? "" : ", at " + shownQuoted(control.items[control.selectedIndex]));
    }
    case Kind::TEXT_AREA: break;
    }
    return "text area";
}

std::string Interactors::question(const std::string& id) const {
    const Control& control = find(id, {});
    switch (control.kind) {
    case Kind::SLIDER:
        return "New value, from " + std::to_string(control.min) + " to " + std::to_string(control.max);
    case Kind::TEXT_FIELD: return "New text";
    case Kind::CHOOSER: {
        std::string choices;
        for (std::string::size_type at = 0; at < control.items.size(); at++) {
            choices += (at == 0 ? "" : ", ") + std::to_string(at + 1) + " " + shownQuoted(control.items[at]);
        }
        return "Item (" + choices + ")";
    }
    // Buttons, check boxes and text areas ask nothing, so their answer is ignored by use.
    default: return "";
    }
}

std::string Interactors::unusable(const std::string& id) const {
    const Control& control = find(id, {});
    if (control.kind == Kind::BUTTON && !control.enabled) return "the button is disabled";
    if (control.kind == Kind::CHOOSER && control.items.empty()) return "the chooser has no items";
    return "";
}

std::string Interactors::use(const std::string& id, const std::string& answer, long long time,
                             std::string& problem) {
    Control& control = find(id, {});
    // Checked before anything changes, so a disabled button or an empty chooser leaves its state
    // untouched and produces no event.
    problem = unusable(id);
    if (!problem.empty()) return "";
    switch (control.kind) {
    case Kind::CHECK_BOX: control.selected = !control.selected; break;
    case Kind::SLIDER: {
        long long value = 0;
        // The bounds are checked on the long long before it is narrowed, so the int cast below
        // cannot overflow.
        if (!typedWholeNumber(answer, value) || value < control.min || value > control.max) {
            problem = "not a whole number from " + std::to_string(control.min) + " to " +
                      std::to_string(control.max);
            return "";
        }
        control.value = static_cast<int>(value);
        break;
    }
    case Kind::TEXT_FIELD:
        // A text field's text must come back as one result line, which the
        // acknowledgement text can't be.
        if (answer == "___jbe___ack___") {
            problem = "that text can't be sent";
            return "";
        }
        control.text = answer;
        break;
    case Kind::CHOOSER: {
        // A matching item text wins over a number: with items "2" and "5", the answer "2" selects
        // the item "2" (index 0), not the second item.
        auto named = std::find(control.items.begin(), control.items.end(), answer);
        long long number = 0;
        if (named != control.items.end()) {
            control.selectedIndex = static_cast<std::string::size_type>(named - control.items.begin());
        } else if (typedWholeNumber(answer, number) && number >= 1 &&
                   static_cast<std::string::size_type>(number) <= control.items.size()) {
            control.selectedIndex = static_cast<std::string::size_type>(number - 1);
        } else {
            problem = "not an item's number or text";
            return "";
        }
        break;
    }
    default: break;
    }
    // Every accepted use ends here, including a press of an enabled button or a text area, and the
    // event line carries the control's current action command.
    return actionEvent(id, control, time);
}

// The stand-in's interactors and text areas: the controls a window would
// show. Each one is kept under the id the library gave it, with the state a
// user could see or change (caption, selection, value, text, items), so that
// queries are answered from what the program and the script have done.
#ifndef CORVANTH_STANDIN_INTERACTORS_H
#define CORVANTH_STANDIN_INTERACTORS_H

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

// A command the stand-in can't carry out, such as one that names an
// interactor that was never created. The stand-in says so and ends.
class CommandFault : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Interactors {
public:
    enum class Kind { BUTTON, CHECK_BOX, SLIDER, TEXT_FIELD, CHOOSER, TEXT_AREA };

    struct Control {
        explicit Control(Kind of = Kind::BUTTON) : kind(of) {}

        Kind kind;
        std::string caption;
        std::string actionCommand;
        bool enabled = true;
        bool selected = false;
        int min = 0;
        int max = 0;
        int value = 0;
        int columns = 0;
        double width = 0;
        double height = 0;
        std::string text;
        std::vector<std::string> items;
        std::string::size_type selectedIndex = 0;
        std::string font;
        std::string background;
        bool editable = true;
    };

    // The control with the id, as a window shows it; null when there is
    // none.
    const Control* control(const std::string& id) const;

    // Creation; an id already in use names the new control from now on.
    void createButton(const std::string& id, const std::string& caption);
    void createCheckBox(const std::string& id, const std::string& caption);
    // The slider's minimum, maximum and starting value; the value is kept
    // within the bounds.
    void createSlider(const std::string& id, int min, int max, int value);
    void createTextField(const std::string& id, int columns);
    void createChooser(const std::string& id);
    void createTextArea(const std::string& id, double width, double height);

    // Forgets the control, if there is one.
    void forget(const std::string& id);

    // Every operation below raises CommandFault when id names no control of
    // the kind it needs.

    // Any interactor.
    void setActionCommand(const std::string& id, const std::string& command);
    // The room the control takes up, and the same as its answer
    // "GDimension(width, height)".
    void size(const std::string& id, double& width, double& height) const;
    std::string sizeText(const std::string& id) const;

    void setEnabled(const std::string& id, bool enabled);

    bool isSelected(const std::string& id) const;
    void setSelected(const std::string& id, bool selected);

    int value(const std::string& id) const;
    void setValue(const std::string& id, int value);

    // Text fields and text areas; a text field turns line ends into blanks.
    std::string text(const std::string& id) const;
    void setText(const std::string& id, const std::string& text);

    void addItem(const std::string& id, const std::string& item);
    // The first item added is selected until another is; "" with no items.
    std::string selectedItem(const std::string& id) const;
    // An item the chooser does not hold leaves the selection alone.
    void setSelectedItem(const std::string& id, const std::string& item);

    void setFont(const std::string& id, const std::string& font);
    void setEditable(const std::string& id, bool editable);
    void setBackgroundColor(const std::string& id, const std::string& color);

    // A user's click on the button or check box with this caption, the one
    // created last when several share it: a check box changes its
    // selection. Returns the event line the back end sends for it. Raises
    // CommandFault when no button or check box has the caption, or when the
    // button is disabled. time is in milliseconds since 1970.
    std::string click(const std::string& caption, long long time);

    // A user's typing into the number-th text field (1 for the first one
    // created): the text replaces the field's text. Raises CommandFault when
    // there is no such field.
    void type(int number, const std::string& text);

    // The controls a person can use, in the order they were created:
    // buttons, check boxes, sliders, text fields and choosers.
    std::vector<std::string> usableControls() const;

    // The control as a person sees it, such as `button "OK"` or
    // `slider from 0 to 100, at 50`, its texts quoted as shownQuoted has
    // them.
    std::string describe(const std::string& id) const;

    // What using the control asks for first: nothing for a button or a check
    // box, else a question such as "New text for the text field".
    std::string question(const std::string& id) const;

    // Why the control can't be used now (a disabled button, a chooser with
    // no items), or "".
    std::string unusable(const std::string& id) const;

    // A person uses the control, with the answer to its question: a check
    // box changes its selection, a text field takes the text, a slider the
    // value (a whole number within its bounds), a chooser the item (its
    // text, or its number from 1); numbers are read as typedWholeNumber
    // reads them. Returns the event line the back end sends
    // for it, or "" with the reason in problem when the answer does not fit.
    std::string use(const std::string& id, const std::string& answer, long long time, std::string& problem);

private:
    std::map<std::string, Control> controls;
    std::vector<std::string> creationOrder;

    void create(const std::string& id, Control control);
    static std::string actionEvent(const std::string& id, const Control& control, long long time);
    Control& find(const std::string& id, const std::vector<Kind>& kinds);
    const Control& find(const std::string& id, const std::vector<Kind>& kinds) const;
};

#endif

// Greeter: a text field for a name and an OK button. Each click asks, in a
// confirmation dialog, whether to greet the name in the field; yes greets it
// and ends the program, no waits for the next click.
#include <iostream>
#include <string>

#include "gevents.h"
#include "gobjects.h"
#include "platform.h"
#include "startup.h"
#include "strlib.h"

namespace {

// A control that the back end shows. The program keeps one object for each,
// whose address names the control in the commands and in its events.
class Control : public GObject {
public:
    GRectangle getBounds() const override { return GRectangle(); }
    std::string getType() const override { return "Control"; }
    std::string toString() const override { return "Control()"; }
};

// The answer of a confirmation dialog for "yes".
const int YES = 0;

}  // namespace

int Main() {
    Platform* pp = getPlatform();
    Control nameField;
    Control okButton;
    pp->createGTextField(&nameField, 20);
    pp->createGButton(&okButton, "OK");
    std::cout << "Type a name in the field, then click OK." << std::endl;
    while (true) {
        GActionEvent action(waitForEvent(ACTION_EVENT));
        if (action.getSource() != &okButton) continue;
        std::string name = trim(pp->getText(&nameField));
        if (name.empty()) {
            std::cout << "The field is empty." << std::endl;
        } else if (pp->goptionpane_showConfirmDialog("Greet " + name + "?", "Greeter", 0, nullptr) == YES) {
            std::cout << "Hello, " << name << "!" << std::endl;
            return 0;
        } else {
            std::cout << "Not greeting " << name << "." << std::endl;
        }
    }
}

int main(int argc, char** argv) {
    return startupMain(argc, argv);
}

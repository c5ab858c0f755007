// The stand-in's controls: interactors, text areas, buffered images and
// dialogs. It carries out their commands, keeps what they change and
// answers their queries; a dialog that no script rule answers asks the
// person at the console (dialogs.h).
#ifndef CORVANTH_STANDIN_CONTROLS_H
#define CORVANTH_STANDIN_CONTROLS_H

#include <string>
#include <vector>

#include "bufferedimages.h"
#include "console.h"
#include "interactors.h"
#include "protocoltext.h"

class Controls {
public:
    explicit Controls(Console& console);

    // Carries out one command given by its head (up to and including "(")
    // and its operands; replies receives the lines to send. False when the
    // head is none of the controls'; "GObject.delete(" is not theirs either,
    // but the control or image it names is forgotten on the way. Raises CommandFault for operands that
    // do not fit the command, an id that names no control of the kind, and
    // a result text that the link can't carry.
    bool answer(const std::string& head, const std::vector<Operand>& operands, std::vector<std::string>& replies);

    // What a user does in a window, for scripts: see Interactors.
    std::string click(const std::string& caption);
    void type(int number, const std::string& text);

    const BufferedImages& images() const { return bufferedImages; }

private:
    Console& console;
    Interactors interactors;
    BufferedImages bufferedImages;
};

#endif

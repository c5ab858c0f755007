/*
 * Answers the interactor, buffered-image, option-dialog and file-dialog commands. answer looks the
 * command's head up in a table of rows, each holding a head, one kind letter per operand and a
 * handler. fits checks every operand against its kind before the handler runs, and a mismatch
 * raises CommandFault. Handlers reach the Interactors, the BufferedImages and the Console through
 * references, and add reply lines through a Call. GObject.delete is handled before the table: it
 * forgets the id in both stores and still returns false.
 */
#include "controls.h"

#include <sys/time.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <functional>

#include "dialogs.h"

namespace {

// result refuses to send this exact text as a value, so it must match the acknowledgement text the
// library looks for.
const char ACK_TEXT[] = "___jbe___ack___";

// What the handler of one command gets: its operands, checked against the
// command's kinds.
struct Call {
    const std::vector<Operand>& operands;
    std::vector<std::string>& replies;

    const std::string& text(std::size_t i) const { return operands[i].text; }
    const std::vector<std::string>& list(std::size_t i) const { return operands[i].items; }
    bool flag(std::size_t i) const { return operands[i].text == "true"; }
    // No check here: fits has already passed the text through isInteger, so strtol reads all of it
    // and the cast never truncates.
    int integer(std::size_t i) const { return static_cast<int>(std::strtol(operands[i].text.c_str(), nullptr, 10)); }
    // Also unchecked: isReal has already accepted the text, including the spelled forms "nan",
    // "inf" and "-inf".
    double real(std::size_t i) const { return std::strtod(operands[i].text.c_str(), nullptr); }

    // A result line carries one line of text, and not the acknowledgement
    // text, which the library would pass over to wait for ever. Anything else
    // would reach the library as a different answer or as lines of its own.
    void result(const std::string& value) const {
        // A value such as "a\nb" would otherwise reach the library as two reply lines.
        if (value == ACK_TEXT || value.find('\n') != std::string::npos) {
            throw CommandFault("a result text that a reply line can't carry");
        }
        replies.push_back("result:" + value);
    }
};

bool isInteger(const std::string& text) {
    // Eleven characters is just enough for "-2147483648"; a longer text, such as twelve digits
    // with leading zeros, is refused before strtol reads it.
    if (text.empty() || text.size() > 11) return false;
    errno = 0;
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    // end at the terminator means every character was read. strtol would skip a leading blank and
    // accept a '+', so those are refused here; errno and the range test refuse anything outside
    // int.
    return *end == '\0' && errno == 0 && value >= INT_MIN && value <= INT_MAX && text[0] != '+' && text[0] != ' ';
}

bool isReal(const std::string& text) {
    // These three spellings are accepted outright, before strtod is tried.
    if (text == "nan" || text == "inf" || text == "-inf") return true;
    char* end = nullptr;
    std::strtod(text.c_str(), &end);
    // strtod also reads hexadecimal forms such as "0x1p3", a leading '+' and leading blanks; the
    // character search refuses all of them, so only plain decimal notation passes.
    return !text.empty() && *end == '\0' && text.find_first_of(" \t+xXpP") == std::string::npos;
}

// Kinds, one letter per operand: i an id, t a text, n an int, r a real, b
// true or false, l a list of texts, p a dialog's parent (an id, or "").
bool fits(const Operand& operand, char kind) {
    switch (kind) {
    // An id is a quoted text that starts with "0x"; a quoted text without that prefix fails kind
    // i.
    case 'i': return operand.quoted && operand.text.compare(0, 2, "0x") == 0;
    // A parent may also be the empty quoted text.
    case 'p': return operand.quoted && (operand.text.empty() || operand.text.compare(0, 2, "0x") == 0);
    case 't': return operand.quoted;
    case 'n': return !operand.quoted && !operand.isList && isInteger(operand.text);
    case 'r': return !operand.quoted && !operand.isList && isReal(operand.text);
    // Kind b requires an unquoted true or false, so the quoted "true" fails; Call::flag then only
    // has to compare the text with "true".
    case 'b': return !operand.quoted && (operand.text == "true" || operand.text == "false");
    case 'l': return operand.isList;
    default: return false;
    }
}

double now() {
    timeval time;
    gettimeofday(&time, nullptr);
    // Milliseconds since the epoch. tv_usec / 1000 is integer division, so the value is always a
    // whole number: tv_sec 2 with tv_usec 1999 gives 2001.
    return static_cast<double>(time.tv_sec) * 1000 + time.tv_usec / 1000;
}

}  // namespace

Controls::Controls(Console& screen) : console(screen) {}

std::string Controls::click(const std::string& caption) {
    return interactors.click(caption, now());
}

void Controls::type(int number, const std::string& text) {
    interactors.type(number, text);
}

bool Controls::answer(const std::string& head, const std::vector<Operand>& operands,
                      std::vector<std::string>& replies) {
    struct Row {
        const char* head;
        const char* kinds;
        std::function<void(const Call&)> carryOut;
    };
    // Local references, so that every lambda in the table can capture them by reference.
    Interactors& in = interactors;
    BufferedImages& im = bufferedImages;
    Console& screen = console;
    // Each head includes its opening parenthesis and is compared with the command's head as a
    // whole. GTextField.setText and GTextArea.setText share the same Interactors call.
    const Row rows[] = {
        {"GInteractor.setActionCommand(", "it", [&](const Call& c) { in.setActionCommand(c.text(0), c.text(1)); }},
        {"GInteractor.getSize(", "i", [&](const Call& c) { c.result(in.sizeText(c.text(0))); }},
        {"GButton.create(", "it", [&](const Call& c) { in.createButton(c.text(0), c.text(1)); }},
        {"GButton.setEnabled(", "ib", [&](const Call& c) { in.setEnabled(c.text(0), c.flag(1)); }},
        {"GCheckBox.create(", "it", [&](const Call& c) { in.createCheckBox(c.text(0), c.text(1)); }},
        {"GCheckBox.isSelected(", "i",
         [&](const Call& c) { c.result(in.isSelected(c.text(0)) ? "true" : "false"); }},
        {"GCheckBox.setSelected(", "ib", [&](const Call& c) { in.setSelected(c.text(0), c.flag(1)); }},
        {"GSlider.create(", "innn",
         [&](const Call& c) { in.createSlider(c.text(0), c.integer(1), c.integer(2), c.integer(3)); }},
        {"GSlider.getValue(", "i", [&](const Call& c) { c.result(std::to_string(in.value(c.text(0)))); }},
        {"GSlider.setValue(", "in", [&](const Call& c) { in.setValue(c.text(0), c.integer(1)); }},
        {"GTextField.create(", "in", [&](const Call& c) { in.createTextField(c.text(0), c.integer(1)); }},
        {"GTextField.getText(", "i", [&](const Call& c) { c.result(in.text(c.text(0))); }},
        {"GTextField.setText(", "it", [&](const Call& c) { in.setText(c.text(0), c.text(1)); }},
        {"GChooser.create(", "i", [&](const Call& c) { in.createChooser(c.text(0)); }},
        {"GChooser.addItem(", "it", [&](const Call& c) { in.addItem(c.text(0), c.text(1)); }},
        {"GChooser.getSelectedItem(", "i", [&](const Call& c) { c.result(in.selectedItem(c.text(0))); }},
        {"GChooser.setSelectedItem(", "it", [&](const Call& c) { in.setSelectedItem(c.text(0), c.text(1)); }},

        {"GBufferedImage.create(", "innnnn",
         [&](const Call& c) {
             // The operands are the id, then x, y, width, height and the rgb colour, in that
             // order.
             im.create(c.text(0), c.integer(1), c.integer(2), c.integer(3), c.integer(4), c.integer(5));
         }},
        {"GBufferedImage.fill(", "in", [&](const Call& c) { im.fill(c.text(0), c.integer(1)); }},
        {"GBufferedImage.fillRegion(", "innnnn",
         [&](const Call& c) {
             im.fillRegion(c.text(0), c.integer(1), c.integer(2), c.integer(3), c.integer(4), c.integer(5));
         }},
        {"GBufferedImage.load(", "it",
         [&](const Call& c) {
             std::string why;
             // A failed load answers with an error line built from why, instead of a result line.
             if (!im.load(c.text(0), c.text(1), why)) {
                 c.replies.push_back("error:" + why);
                 return;
             }
             // find cannot return null here, because load raises CommandFault for an unknown id
             // and has returned true.
             c.result(sizeText(*im.find(c.text(0))));
         }},
        {"GBufferedImage.resize(", "innb",
         [&](const Call& c) { im.resize(c.text(0), c.integer(1), c.integer(2), c.flag(3)); }},
        {"GBufferedImage.save(", "it", [&](const Call& c) { c.result(im.save(c.text(0), c.text(1))); }},
        {"GBufferedImage.scale(", "iinn",
         [&](const Call& c) { c.result(im.scale(c.text(0), c.text(1), c.integer(2), c.integer(3))); }},
        {"GBufferedImage.setRGB(", "innn",
         [&](const Call& c) { im.setRGB(c.text(0), c.integer(1), c.integer(2), c.integer(3)); }},

        {"GTextArea.create(", "irr", [&](const Call& c) { in.createTextArea(c.text(0), c.real(1), c.real(2)); }},
        {"GTextArea.setText(", "it", [&](const Call& c) { in.setText(c.text(0), c.text(1)); }},
        {"GTextArea.getText(", "i", [&](const Call& c) { c.result(in.text(c.text(0))); }},
        {"GTextArea.setFont(", "it", [&](const Call& c) { in.setFont(c.text(0), c.text(1)); }},
        {"GTextArea.setEditable(", "ib", [&](const Call& c) { in.setEditable(c.text(0), c.flag(1)); }},
        {"GTextArea.setBackgroundColor(", "it",
         [&](const Call& c) { in.setBackgroundColor(c.text(0), c.text(1)); }},

        {"GOptionPane.showConfirmDialog(", "ttnp",
         [&](const Call& c) { c.result(confirmDialog(screen, c.text(0), c.text(1), c.integer(2))); }},
        {"GOptionPane.showInputDialog(", "ttp",
         [&](const Call& c) { c.result(inputDialog(screen, c.text(0), c.text(1))); }},
        {"GOptionPane.showMessageDialog(", "ttnp",
         [&](const Call& c) { c.result(messageDialog(screen, c.text(0), c.text(1))); }},
        {"GOptionPane.showOptionDialog(", "ttltp",
         [&](const Call& c) { c.result(optionDialog(screen, c.text(0), c.text(1), c.list(2), c.text(3))); }},
        {"File.openFileDialog(", "tttt",
         [&](const Call& c) { c.result(fileDialog(screen, c.text(0), c.text(1), c.text(2), c.text(3))); }},
    };
    // The single operand's kind is never checked here. Both stores forget the id, since it may
    // name an interactor or an image.
    if (head == "GObject.delete(" && operands.size() == 1) {
        interactors.forget(operands[0].text);
        bufferedImages.forget(operands[0].text);
        return false;
    }
    for (const Row& row : rows) {
        if (head != row.head) continue;
        std::string kinds = row.kinds;
        // The operand count must match the number of kind letters. The loop stops at the first
        // operand that does not fit.
        bool fit = operands.size() == kinds.size();
        for (std::size_t i = 0; fit && i < kinds.size(); i++) fit = fits(operands[i], kinds[i]);
        if (!fit) throw CommandFault("operands that do not fit the command");
        // Call only borrows operands and replies. A CommandFault raised by a handler, for example
        // from result or for an unknown id, passes out of answer.
        row.carryOut(Call{operands, replies});
        return true;
    }
    // A head that no row knows is left to the caller.
    return false;
}

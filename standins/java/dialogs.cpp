#include "dialogs.h"

#include <algorithm>

#include "numbertext.h"
#include "text.h"

namespace {

const char CLOSED[] = "-1";
const char ACK_TEXT[] = "___jbe___ack___";

// Each further line of a message begins with this indent, deeper than any
// line of the stand-in's own begins (its notices at the line's start, their
// further lines and its lists by up to three blanks), so that no line of a
// message passes for one of them.
const char MESSAGE_INDENT[] = "    ";

std::string shownMessage(const std::string& message) {
    return shownLines(message, MESSAGE_INDENT);
}

// The dialog's first line: "[Dialog]", or "[Dialog "Title"]" with its title
// quoted as the stand-in's notices quote the program's texts, then what it
// asks, which begins with the stand-in's words or a message.
void showHeading(Console& console, const std::string& shownRequest, const std::string& title) {
    console.print("[Dialog" + (title.empty() ? "" : " " + shownQuoted(title)) + "] " + shownRequest, false);
    console.println();
}

// Shows the request and reads the answer; false when nothing more can be
// typed.
bool ask(Console& console, const std::string& request, std::string& answer) {
    console.print(request, false);
    if (console.readLine(answer)) return true;
    console.println();
    return false;
}

// Reads a line that the link can carry as a result: the acknowledgement text
// would be passed over by the library, which would then wait for ever.
bool askForText(Console& console, const std::string& request, std::string& answer) {
    while (ask(console, request, answer)) {
        if (answer != ACK_TEXT) return true;
        console.print("That text can't be sent; type another.", false);
        console.println();
    }
    return false;
}

struct Choice {
    const char* word;
    const char* result;
};

std::vector<Choice> confirmChoices(int type) {
    if (type == 1) return {{"yes", "0"}, {"no", "1"}, {"cancel", "2"}};
    if (type == 2) return {{"ok", "0"}, {"cancel", "2"}};
    return {{"yes", "0"}, {"no", "1"}};
}

// "yes or no? ", "yes, no or cancel? "
std::string confirmRequest(const std::vector<Choice>& choices) {
    std::string request;
    for (std::size_t i = 0; i < choices.size(); i++) {
        if (i > 0) request += i + 1 == choices.size() ? " or " : ", ";
        request += choices[i].word;
    }
    return request + "? ";
}

// The index of the option the answer names, or -1.
long optionIndex(const std::string& answer, const std::vector<std::string>& options,
                 const std::string& initial) {
    const std::string& named = answer.empty() ? initial : answer;
    auto found = std::find(options.begin(), options.end(), named);
    if (found != options.end()) return found - options.begin();
    long long number = 0;
    if (!typedWholeNumber(answer, number)) return -1;
    return number >= 1 && number <= static_cast<long long>(options.size()) ? static_cast<long>(number - 1)
                                                                           : -1;
}

}  // namespace

std::string messageDialog(Console& console, const std::string& message, const std::string& title) {
    showHeading(console, shownMessage(message), title);
    std::string answer;
    ask(console, "Press Enter to go on. ", answer);
    return "";
}

std::string confirmDialog(Console& console, const std::string& message, const std::string& title, int type) {
    showHeading(console, shownMessage(message), title);
    std::vector<Choice> choices = confirmChoices(type);
    std::string answer;
    while (ask(console, confirmRequest(choices), answer)) {
        std::string word = upperCase(answer);
        for (const Choice& choice : choices) {
            std::string named = upperCase(choice.word);
            if (word == named || (word.size() == 1 && word[0] == named[0])) return choice.result;
        }
    }
    return CLOSED;
}

std::string inputDialog(Console& console, const std::string& message, const std::string& title) {
    showHeading(console, shownMessage(message), title);
    std::string answer;
    return askForText(console, "> ", answer) ? answer : "";
}

std::string optionDialog(Console& console, const std::string& message, const std::string& title,
                         const std::vector<std::string>& options, const std::string& initial) {
    showHeading(console, shownMessage(message), title);
    std::string answer;
    if (options.empty()) {
        ask(console, "Nothing to choose; press Enter to go on. ", answer);
        return CLOSED;
    }
    for (std::size_t i = 0; i < options.size(); i++) {
        console.print("  " + std::to_string(i + 1) + ". " + shownText(options[i]), false);
        console.println();
    }
    std::string request = "Choose 1 to " + std::to_string(options.size());
    if (std::find(options.begin(), options.end(), initial) != options.end()) {
        request += " (Enter for " + shownText(initial) + ")";
    }
    request += ": ";
    while (ask(console, request, answer)) {
        long index = optionIndex(answer, options, initial);
        if (index >= 0) return std::to_string(index);
    }
    return CLOSED;
}

std::string fileDialog(Console& console, const std::string& title, const std::string& mode,
                       const std::string& path, const std::string& filter) {
    std::string start = path;
    if (!start.empty() && start.back() == ' ') start.pop_back();
    std::string what = (mode == "save" ? "File to save, from " : "File to open, from ") + shownText(start);
    if (!filter.empty()) what += " (" + shownText(filter) + ")";
    showHeading(console, what, title);
    std::string answer;
    return askForText(console, "Path: ", answer) ? answer : "";
}

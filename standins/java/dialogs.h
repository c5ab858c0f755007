// The stand-in's dialogs: the option-pane dialogs and the file dialog. With
// no script rule to answer one, a dialog asks the person at the console (the
// terminal, or the file of typed lines that tests name) and answers with
// what they type. When nothing more can be typed, the dialog counts as
// closed by the user: -1 for a choice, "" for a text or a path.
#ifndef CORVANTH_STANDIN_DIALOGS_H
#define CORVANTH_STANDIN_DIALOGS_H

#include <string>
#include <vector>

#include "console.h"

// Each function shows its dialog on the console, reads the answer and
// returns the result text to send back (without "result:"). It begins
// with a heading, "[Dialog "Title"]" and what it asks. The program's texts
// are shown escaped (console.h), so that none drives the terminal: the title
// quoted, the options, path and filter after words of the stand-in's own,
// and a message with its line ends, each further line of it indented, so
// that no line of the program's passes for a line of the stand-in's.

// Shows the message and waits for a line (Enter); the result is empty.
std::string messageDialog(Console& console, const std::string& message, const std::string& title);

// Asks yes or no; with type 1 also cancel, with type 2 ok or cancel. The
// result is 0 for yes and ok, 1 for no, 2 for cancel, -1 when closed. Any
// other answer is asked again.
std::string confirmDialog(Console& console, const std::string& message, const std::string& title, int type);

// Reads one line. A line that the link can't carry as a result (the
// acknowledgement text) is asked again.
std::string inputDialog(Console& console, const std::string& message, const std::string& title);

// Lists the options, numbered from 1, and reads a choice: a number, an
// option's text, or an empty line for the option named by initial when the
// list holds it. The result is the chosen option's index from 0, or -1 when
// closed or when there is nothing to choose.
std::string optionDialog(Console& console, const std::string& message, const std::string& title,
                         const std::vector<std::string>& options, const std::string& initial);

// Asks for a path to load ("load") or save ("save"), starting at path (which
// the library ends with one blank); the result is the typed path. A line
// that the link can't carry as a result is asked again.
std::string fileDialog(Console& console, const std::string& title, const std::string& mode,
                       const std::string& path, const std::string& filter);

#endif

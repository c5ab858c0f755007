// The stand-in's one table of the protocol: a row for every command the
// library sends, giving its head, the kinds of its operands and the handler
// that gives the usual answer. Every line is checked against its row before
// anything else happens to it: an unknown head, a wrong operand count or
// kind, an id the program never made (or has deleted, a window apart) or a
// malformed text ends the stand-in with status 3 and a message naming the
// line.
//
// A row's operands are written as kind names, each followed by the piece
// that joins it to the next: a blank for ", " and a comma for a bare ",".
//   id kinds     object timer sound: an id between double quotes that a
//                creation command made and no deletion took back;
//                window: a window's id the same way, or one the program made
//                and has since closed or deleted (its handlers ignore it, and
//                answer its size from when it was open);
//                object-or-none: an object's id, or "0x0" for a null object
//                that the program passed;
//                new-object new-interactor new-window new-timer new-sound:
//                the id of the thing being made, known from then on;
//                gone-object gone-window gone-timer gone-sound: any id, a
//                known one forgotten after this command (a window may be
//                closed twice, or named "0x0" by an event the library could
//                not resolve)
//   value kinds  real int bool text; list: "{" texts joined by ", " "}";
//                parent: "" or a window's id
// An interactor is an object too. Adding a command is one row here; its
// handler reads the decoded operands from the Call and answers with send().
#ifndef CORVANTH_STANDIN_PROTOCOL_H
#define CORVANTH_STANDIN_PROTOCOL_H

#include <functional>
#include <string>
#include <vector>

#include "numbertext.h"

// One operand as the line gave it: an id without its quotes, a text
// decoded, a number or word as written, a list's texts.
struct Operand {
    std::string text;
    std::vector<std::string> items;
};

// A checked command line.
struct Call {
    std::string line;
    std::string head;  // the class and operation, without "("
    std::vector<Operand> operands;

    const std::string& id(std::size_t index) const { return operands.at(index).text; }
    const std::string& text(std::size_t index) const { return operands.at(index).text; }
    const std::vector<std::string>& list(std::size_t index) const { return operands.at(index).items; }
    double real(std::size_t index) const;
    int integer(std::size_t index) const;
    bool flag(std::size_t index) const { return operands.at(index).text == "true"; }
};

using Handler = std::function<void(const Call&)>;

struct Row {
    const char* head;      // such as "GObject.setLocation"
    const char* operands;  // such as "object real real"
    Handler answer;        // the usual answer, unless a script rule claims the line
};

// The head of every row of the table, in the table's order.
std::vector<std::string> commandHeads();

// Checks line against its row and decodes it into call. Returns the row, or
// null with the reason in problem.
const Row* checkCommand(const std::string& line, Call& call, std::string& problem);

// Takes note of the ids a checked command makes and deletes. Done for every
// line, whoever answers it.
void noteIds(const Row& row, const Call& call);

// Forgets every id noted so far, as though the program had made nothing: a
// fresh start for a test harness that plays many programs in one process.
void forgetIds();

// text with each "{window1}", "{timer2}", "{interactor1}", "{object3}" or
// "{sound1}" replaced by the id of the program's first window, second timer
// and so on. False, with the reason in problem, when the program has not
// made that many yet.
bool expandIds(const std::string& text, std::string& expanded, std::string& problem);

#endif

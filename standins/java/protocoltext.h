// How the stand-in writes texts and numbers into the lines it sends back:
// the same formats the library writes into its commands.
#ifndef CORVANTH_STANDIN_PROTOCOLTEXT_H
#define CORVANTH_STANDIN_PROTOCOLTEXT_H

#include <string>
#include <vector>

// text between double quotes, in the quoted-string format: \a \b \t \n \v
// \f \r, a doubled backslash, and three octal digits for the double quote
// and every byte outside blank to tilde.
std::string quotedText(const std::string& text);

// A number in the shortest form that keeps fifteen significant digits:
// 200 for 200.0, 12.5 as it stands.
std::string numberText(double value);

// One operand of a command line: a text or id decoded from between its
// double quotes, a number or word as written, or a list of texts between
// braces.
struct Operand {
    bool quoted = false;
    bool isList = false;
    std::string text;                // a text, an id, a number or a word
    std::vector<std::string> items;  // a list's texts
};

// Splits "Class.operation(operands)" into the head (up to and including
// "(") and its operands, separated by a comma with or without a blank.
// False for a line that is not of that form.
bool splitCommand(const std::string& command, std::string& head, std::vector<Operand>& operands);

#endif

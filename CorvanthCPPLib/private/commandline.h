// How every command line to the back end is built: the id of an object, the
// text of a number, and the line itself. A line is the head (class, dot,
// operation), the operands in parameter order separated by a comma and a
// blank, and a closing parenthesis; putPipe adds the line end.
#ifndef CORVANTH_PRIVATE_COMMANDLINE_H
#define CORVANTH_PRIVATE_COMMANDLINE_H

#include <sstream>
#include <string>

#include "vector.h"

struct GWindowData;

// The id that names an object to the back end and keys the id tables: "0x"
// and the address in lower-case hexadecimal, "0x0" for a null pointer.
std::string idText(const void* pointer);

// A double as command operands and event texts show it: at most six
// significant digits, exponent form with a lower-case "e" below 1e-4 or from
// 1e6 on, "nan", "inf" and "-inf" for the values that are not finite.
std::string realText(double value);

// One command line under construction. Each operand method appends one
// operand written by its kind; send() closes the line and writes it with
// putPipe.
class CommandLine {
public:
    // head is the class and operation, such as "GWindow.close".
    explicit CommandLine(const std::string& head);

    // An id between double quotes.
    CommandLine& id(const void* pointer);
    // A double by realText.
    CommandLine& real(double value);
    // An int in decimal.
    CommandLine& integer(int value);
    // The word true or false.
    CommandLine& boolean(bool value);
    // A string in the quoted-string format, quotes always written.
    CommandLine& text(const std::string& value);
    // A double with its fraction dropped toward zero, written as an int.
    // Values beyond the int range are held at its ends; not-a-number is 0.
    CommandLine& truncated(double value);
    // The texts between braces, separated by a comma and a blank: "{}"
    // for none.
    CommandLine& textList(const Vector<std::string>& values);
    // A dialog's parent window: its record's id between double quotes, or
    // two double quotes alone for none.
    CommandLine& parent(const GWindowData* window);

    // The next operand follows a bare comma instead of a comma and a blank,
    // as the console's print command wants.
    CommandLine& bareComma();

    // The finished line, closing parenthesis included.
    std::string str() const;

    // Writes the finished line to the back end.
    void send() const;

    // Writes the finished line to the back end's console window. Once the
    // back end has gone the line is lost instead of raising.
    void sendToConsole() const;

private:
    std::ostringstream line;
    bool firstOperand = true;
    bool bare = false;

    void separate();
};

#endif

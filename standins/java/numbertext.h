// Numbers as the stand-in writes them everywhere: in its replies, which the
// library reads, in the attributes of its pictures, and in its notices; and
// whole numbers as a person types them.
#ifndef CORVANTH_STANDIN_NUMBERTEXT_H
#define CORVANTH_STANDIN_NUMBERTEXT_H

#include <string>

// Six significant digits, as "%.6g" writes them: 200 for 200.0, 1.5e-07,
// 1.23457e+06. A value that is not finite, which the library could not read
// and which has no place in a picture, is written as 0.
std::string numberText(double value);

// A whole number as a person types it (a control's number, a slider's
// value, a chooser's item, a dialog's option): blanks around it, an
// optional sign, "+" or "-", right before its digits, and any leading
// zeros. Read into a type wider than int, so that every int and its
// neighbours read exactly; more significant digits than that type holds
// make no number that could be within an int's bounds, and none is read.
// False when the text is no such number ("", "5x", "--5", "+ 5", "1e3").
bool typedWholeNumber(const std::string& text, long long& value);

#endif

// How the stand-in writes texts and numbers into the lines it sends back:
// the same formats the library writes into its commands.
#ifndef CORVANTH_STANDIN_PROTOCOLTEXT_H
#define CORVANTH_STANDIN_PROTOCOLTEXT_H

#include <string>

// text between double quotes, in the quoted-string format: \a \b \t \n \v
// \f \r, a doubled backslash, and three octal digits for the double quote
// and every byte outside blank to tilde.
std::string quotedText(const std::string& text);

// A number in the shortest form that keeps fifteen significant digits:
// 200 for 200.0, 12.5 as it stands.
std::string numberText(double value);

#endif

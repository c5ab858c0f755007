// The quoted-string writer of strlib.h, appending to a string instead of
// writing to a stream, for the command encoder, which builds each line in
// one string. Defined with the rest of the format in strlib.cpp.
#ifndef CORVANTH_PRIVATE_QUOTEDSTRING_H
#define CORVANTH_PRIVATE_QUOTEDSTRING_H

#include <string>

namespace corvanth_detail {

// Appends str in the quoted form that writeQuotedString writes with
// forceQuotes true: a double quote, each byte encoded, a double quote.
void appendQuotedString(std::string& out, const std::string& str);

}  // namespace corvanth_detail

#endif

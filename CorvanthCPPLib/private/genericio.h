// Generic value I/O: how the library writes and reads one value of any type
// as text. Strings use the quoted-string format of strlib, so that any text
// can be written and read back whole; other values use the stream's own
// insertion and extraction.
#ifndef CORVANTH_GENERICIO_H
#define CORVANTH_GENERICIO_H

#include <istream>
#include <ostream>
#include <string>
#include <type_traits>

#include "strlib.h"

// Writes value to os: a string (or C string) as writeQuotedString does with
// the same forceQuotes, any other value with operator<<, which ignores forceQuotes.
template <typename ValueType>
void writeGenericValue(std::ostream& os, const ValueType& value, bool forceQuotes) {
    if constexpr (std::is_convertible_v<const ValueType&, std::string>) {
        writeQuotedString(os, value, forceQuotes);
    } else {
        os << value;
    }
}

// Reads value from is: a string as readQuotedString does (raising its
// errors), any other value with operator>>.
template <typename ValueType>
void readGenericValue(std::istream& is, ValueType& value) {
    if constexpr (std::is_same_v<ValueType, std::string>) {
        readQuotedString(is, value);
    } else {
        is >> value;
    }
}

#endif

// String utilities: trimming, case mapping, prefix and suffix tests,
// searching, replacing and splitting. Strings are byte strings; character
// classes and case are those of the "C" locale, byte by byte.
#ifndef CORVANTH_STRLIB_H
#define CORVANTH_STRLIB_H

#include <string>

// A copy with every upper-case ASCII letter mapped to lower case.
std::string toLowerCase(std::string str);

// True when str begins with prefix; an empty prefix always matches.
bool startsWith(std::string str, std::string prefix);

#endif

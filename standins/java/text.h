// Small text helpers that several of the stand-in's units share.
#ifndef CORVANTH_STANDIN_TEXT_H
#define CORVANTH_STANDIN_TEXT_H

#include <string>

inline bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

#endif

// Counting a text's occurrences in test output (screens, replies, pictures).
#ifndef CORVANTH_TESTS_SUPPORT_TEXT_COUNT_H
#define CORVANTH_TESTS_SUPPORT_TEXT_COUNT_H

#include <string>

// How often part occurs in text, overlapping occurrences included.
inline int countOf(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::string::size_type at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        count++;
    }
    return count;
}

#endif

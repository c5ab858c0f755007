// Taking test output and command lines apart: the lines of a text, and the
// first quoted operand of a command line (an id, usually).
#ifndef CORVANTH_TESTS_SUPPORT_TEXT_LINES_H
#define CORVANTH_TESTS_SUPPORT_TEXT_LINES_H

#include <string>
#include <vector>

// The lines of text without their ends; a last line that has no end counts
// too, and an empty text has no lines.
inline std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    while (start < text.size()) {
        std::string::size_type end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The text between the first two double quotes of line, such as the id that
// a create command sends.
inline std::string firstQuoted(const std::string& line) {
    std::string::size_type open = line.find('"');
    return line.substr(open + 1, line.find('"', open + 1) - open - 1);
}

#endif

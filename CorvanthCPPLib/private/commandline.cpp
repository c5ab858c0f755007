#include "private/commandline.h"

#include <cmath>
#include <climits>
#include <cstdint>
#include <locale>

#include "private/link.h"
#include "strlib.h"

std::string idText(const void* pointer) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << "0x" << std::hex << reinterpret_cast<std::uintptr_t>(pointer);
    return out.str();
}

std::string realText(double value) {
    // The stream writes NaN with the sign bit as "-nan"; a NaN has no sign
    // worth showing.
    if (std::isnan(value)) return "nan";
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

CommandLine::CommandLine(const std::string& head) {
    line.imbue(std::locale::classic());
    line << head << '(';
}

void CommandLine::separate() {
    if (!firstOperand) line << (bare ? "," : ", ");
    firstOperand = false;
    bare = false;
}

CommandLine& CommandLine::id(const void* pointer) {
    separate();
    line << '"' << idText(pointer) << '"';
    return *this;
}

CommandLine& CommandLine::real(double value) {
    separate();
    line << realText(value);
    return *this;
}

CommandLine& CommandLine::integer(int value) {
    separate();
    line << value;
    return *this;
}

CommandLine& CommandLine::boolean(bool value) {
    separate();
    line << (value ? "true" : "false");
    return *this;
}

CommandLine& CommandLine::text(const std::string& value) {
    separate();
    writeQuotedString(line, value, true);
    return *this;
}

CommandLine& CommandLine::truncated(double value) {
    separate();
    if (std::isnan(value)) {
        line << 0;
    } else if (value <= static_cast<double>(INT_MIN)) {
        line << INT_MIN;
    } else if (value >= static_cast<double>(INT_MAX)) {
        line << INT_MAX;
    } else {
        line << static_cast<int>(value);
    }
    return *this;
}

CommandLine& CommandLine::textList(const Vector<std::string>& values) {
    separate();
    line << '{';
    for (int i = 0; i < values.size(); i++) {
        if (i > 0) line << ", ";
        writeQuotedString(line, values[i], true);
    }
    line << '}';
    return *this;
}

CommandLine& CommandLine::parent(const GWindowData* window) {
    separate();
    line << '"';
    if (window != nullptr) line << idText(window);
    line << '"';
    return *this;
}

CommandLine& CommandLine::bareComma() {
    bare = true;
    return *this;
}

std::string CommandLine::str() const {
    return line.str() + ")";
}

void CommandLine::send() const {
    putPipe(str());
}

void CommandLine::sendToConsole() const {
    putPipeUnlessGone(str());
}

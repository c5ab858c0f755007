#include "private/replies.h"

#include "error.h"
#include "private/eventparser.h"
#include "private/eventqueue.h"
#include "private/link.h"
#include "strlib.h"
#include "tokenscanner.h"

namespace corvanth_detail {

namespace {

// The message of an error line: what follows "error:", or what follows the
// word "Error" and the one character after it. A bare "Error" has no rest.
std::string backendErrorText(const std::string& line) {
    return line.size() > 6 ? line.substr(6) : "";
}

// Sets the scanner up for a reply of a class name and numbers in
// parentheses, and reads past the name and the opening parenthesis.
void openValue(TokenScanner& scanner, const std::string& className) {
    scanner.scanNumbers();
    scanner.ignoreWhitespace();
    scanner.verifyToken(className);
    scanner.verifyToken("(");
}

}  // namespace

std::string getResult(bool skipAcks) {
    while (true) {
        std::string line = getPipe();
        if (startsWith(line, "result:")) {
            noteBackEndAnswered();
            if (skipAcks && line.compare(7, std::string::npos, ACK_TEXT) == 0) continue;
            return line.substr(7);
        }
        if (startsWith(line, "event:")) {
            eventQueue().enqueue(parseEvent(line.substr(6)));
        } else if (startsWith(line, "error:") || startsWith(line, "Error")) {
            // A refusal answers the command too.
            noteBackEndAnswered();
            error("Java backend: " + backendErrorText(line));
        }
    }
}

void getStatus() {
    std::string result = getResult(true);
    if (result != "ok") error(result);
}

GRectangle scanRectangle(const std::string& text) {
    TokenScanner scanner(text);
    openValue(scanner, "GRectangle");
    double x = scanDouble(scanner);
    double y = nextDouble(scanner);
    double width = nextDouble(scanner);
    double height = nextDouble(scanner);
    scanner.verifyToken(")");
    return GRectangle(x, y, width, height);
}

GDimension scanDimension(const std::string& text) {
    TokenScanner scanner(text);
    openValue(scanner, "GDimension");
    double width = scanDouble(scanner);
    double height = nextDouble(scanner);
    scanner.verifyToken(")");
    return GDimension(width, height);
}

}  // namespace corvanth_detail

#include "private/replies.h"

#include "error.h"
#include "private/linkseam.h"
#include "private/eventparser.h"
#include "strlib.h"

const std::string ACK_TEXT = "___jbe___ack___";

// Never destroyed: a queued timer event gives its hold back through the
// timer table, which may already be gone when the program's statics are
// destroyed at exit.
Queue<GEvent>& eventQueue = *new Queue<GEvent>;

namespace {

// The message of an error line: what follows "error:", or what follows the
// word "Error" and the one character after it. A bare "Error" has no rest.
std::string backendErrorText(const std::string& line) {
    return line.size() > 6 ? line.substr(6) : "";
}

}  // namespace

std::string getResult(bool skipAcks) {
    while (true) {
        std::string line = getPipe();
        if (startsWith(line, "result:")) {
            if (skipAcks && line.compare(7, std::string::npos, ACK_TEXT) == 0) continue;
            return line.substr(7);
        }
        if (startsWith(line, "event:")) {
            eventQueue.enqueue(parseEvent(line.substr(6)));
        } else if (startsWith(line, "error:") || startsWith(line, "Error")) {
            error("Java backend: " + backendErrorText(line));
        }
    }
}

void getStatus() {
    std::string result = getResult(true);
    if (result != "ok") error(result);
}

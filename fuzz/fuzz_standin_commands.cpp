// The stand-in back end's command checker and handlers on any sequence of
// command lines, as a program could send them. Each line is either refused
// with a reason, or checked, noted and answered by its handler, which may
// end the stand-in only with status 3 (a command no control could carry
// out) or 0 (the way out). Every reply is one line that the library can
// read: a result, an error or an event, and no answer carries a number that
// is not finite.
//
// The input is split at "\n" into lines. Requests that wait for a timer or
// a pause, a console read (which closes the stand-in's standard output) and
// saving a buffered image (which writes the file the line names) are
// checked but not carried out.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "oracle.h"
#include "protocol.h"
#include "standin_session.h"

namespace {

bool startsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::string(prefix).size(), prefix) == 0;
}

bool carriedOut(const std::string& head) {
    for (const char* waits :
         {"GEvent.waitForEvent", "GTimer.pause", "JBEConsole.getLine", "GBufferedImage.save"}) {
        if (head == waits) return false;
    }
    return true;
}

// A number answer, a size or a rectangle, none of whose numbers is nan or
// inf.
void checkNumbers(const std::string& reply) {
    std::string value = reply.substr(7);
    bool numeric = startsWith(value, "GDimension(") || startsWith(value, "GRectangle(") ||
                   (!value.empty() && value.find_first_not_of("0123456789.-+e") == std::string::npos);
    if (!numeric) return;
    require(value.find("nan") == std::string::npos && value.find("inf") == std::string::npos,
            "no answer carries a number that is not finite", reply);
}

void checkReplies(std::size_t from) {
    const std::vector<std::string>& replies = sentReplies();
    for (std::size_t i = from; i < replies.size(); i++) {
        const std::string& reply = replies[i];
        require(reply.find('\n') == std::string::npos, "a reply is one line", reply);
        require(startsWith(reply, "result:") || startsWith(reply, "error:") || startsWith(reply, "event:"),
                "a reply is a result, an error or an event", reply);
        if (startsWith(reply, "result:")) checkNumbers(reply);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    startStandInSession();
    std::string input(reinterpret_cast<const char*>(data), size);
    Call call;
    std::size_t start = 0;
    while (start <= input.size()) {
        std::size_t end = input.find('\n', start);
        if (end == std::string::npos) end = input.size();
        std::string line = input.substr(start, end - start);
        start = end + 1;
        std::string problem;
        const Row* row = checkCommand(line, call, problem);
        if (row == nullptr) {
            require(!problem.empty(), "a refused line is refused with a reason", line);
            continue;
        }
        require(call.line == line && call.head == row->head, "a checked line keeps its text and head", line);
        noteIds(*row, call);
        if (!carriedOut(call.head)) continue;
        std::size_t before = sentReplies().size();
        try {
            row->answer(call);
        } catch (const StandInEnded& ended) {
            require(ended.status == 3 || (ended.status == 0 && call.head == "GWindow.exitGraphics"),
                    "only a command no control could carry out, or the way out, ends the stand-in", line);
            checkReplies(before);
            return 0;
        }
        checkReplies(before);
    }
    return 0;
}

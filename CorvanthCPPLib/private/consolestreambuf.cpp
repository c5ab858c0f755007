#include "private/consolestreambuf.h"

#include <cstring>
#include <iostream>

#include "error.h"
#include "private/commandline.h"
#include "private/eventparser.h"
#include "private/link.h"
#include "private/programend.h"
#include "private/replies.h"

namespace corvanth_detail {

ConsoleStreambuf* cinout_buf = nullptr;

namespace {

// The error stream's console buffer, kept for the life of the process like
// cinout_buf, and the buffer it replaced.
ForwardingStreambuf* consoleErrorBuffer = nullptr;
std::streambuf* realErrorBuffer = nullptr;

// Clears the flag when the read ends, whether it returns or raises.
class BlockedScope {
public:
    explicit BlockedScope(bool& blockedFlag) : flag(blockedFlag) { flag = true; }
    ~BlockedScope() { flag = false; }
    BlockedScope(const BlockedScope&) = delete;
    BlockedScope& operator=(const BlockedScope&) = delete;

private:
    bool& flag;
};

// The standard streams call sync where an exception must not pass: at the
// end of every write to a unit-buffered stream such as the standard error
// stream, from a destructor, where it would end the program. A send that
// fails there is reported the way a stream buffer reports any failure, and
// the stream marks itself bad.
int syncOrFail(ConsoleStreambuf& buffer, bool isStderr) {
    try {
        return buffer.sync(isStderr);
    } catch (const ErrorException&) {
        return -1;
    }
}

// Appends to commands the print command for text, flagged as error output
// when isStderr is true, and its line end. The console buffer sends all the
// commands of one flush together.
void putConsole(CommandBatch& commands, const std::string& text, bool isStderr) {
    CommandLine print("JBEConsole.print");
    // A final backslash would read as an escape of the closing quote on
    // the back end's side; a blank after it keeps it a backslash.
    if (!text.empty() && text.back() == '\\') {
        print.text(text + " ");
    } else {
        print.text(text);
    }
    print.bareComma().boolean(isStderr).appendTo(commands);
}

// Appends to commands the console's line-end command and its line end.
void endLineConsole(CommandBatch& commands) {
    // The same line every time: encoded once, and never destroyed, like the
    // buffers of overflow.
    static const CommandBatch& lineEnd = *[] {
        CommandBatch* line = new CommandBatch;
        CommandLine("JBEConsole.println").appendTo(*line);
        return line;
    }();
    commands += lineEnd;
}

// Asks the back end for one typed line and returns it. Our stand-in back end
// answers a typed line that begins with the acknowledgement text with one
// "+" inserted right after that text, so that the reply can never be taken
// for an acknowledgement; that "+" is removed here. Any other character
// there is part of the typed line.
std::string getLineConsole() {
    CommandLine("JBEConsole.getLine").send();
    std::string line = getResult(true);
    if (line.size() > ACK_TEXT.size() && line.compare(0, ACK_TEXT.size(), ACK_TEXT) == 0 &&
        line[ACK_TEXT.size()] == '+') {
        line.erase(ACK_TEXT.size(), 1);
    }
    return line;
}

}  // namespace

ConsoleStreambuf::ConsoleStreambuf() : blocked(false) {
    setg(inBuffer, inBuffer, inBuffer);
    setp(outBuffer, outBuffer + BUFFER_SIZE);
}

// The waiting output goes to the back end as the same print and line-end
// commands it always is, but gathered into one write.
int ConsoleStreambuf::overflow(int ch, bool isStderr) {
    // Kept from one flush to the next, so that their room is reused, and
    // never destroyed: the last flushes come at the program's very end.
    static CommandBatch& commands = *new CommandBatch;
    static std::string& text = *new std::string;
    commands.clear();
    const char* piece = pbase();
    const char* end = pptr();
    for (const char* p = pbase(); p < end; p++) {
        if (*p == '\n') {
            text.assign(piece, p);
            putConsole(commands, text, isStderr);
            endLineConsole(commands);
            piece = p + 1;
        }
    }
    if (piece < end) {
        text.assign(piece, end);
        putConsole(commands, text, isStderr);
    }
    if (!commands.empty()) commands.sendToConsole();
    setp(outBuffer, outBuffer + BUFFER_SIZE);
    if (traits_type::eq_int_type(ch, traits_type::eof())) return 0;
    *pptr() = traits_type::to_char_type(ch);
    pbump(1);
    return 1;
}

int ConsoleStreambuf::sync(bool isStderr) {
    return overflow(traits_type::eof(), isStderr);
}

int ConsoleStreambuf::sync() {
    return syncOrFail(*this, false);
}

ConsoleStreambuf::int_type ConsoleStreambuf::overflow(int_type ch) {
    return overflow(ch, false);
}

ConsoleStreambuf::int_type ConsoleStreambuf::underflow() {
    std::string line;
    {
        BlockedScope waiting(blocked);
        line = getLineConsole();
    }
    if (line.size() + 1 >= BUFFER_SIZE) error("ConsoleStreamBuf: String too long");
    std::memcpy(inBuffer, line.data(), line.size());
    inBuffer[line.size()] = '\n';
    setg(inBuffer, inBuffer, inBuffer + line.size() + 1);
    return traits_type::to_int_type(inBuffer[0]);
}

bool ConsoleStreambuf::isBlocked() const {
    return blocked;
}

ForwardingStreambuf::ForwardingStreambuf(ConsoleStreambuf& console, bool forStderr)
    : target(console), isStderr(forStderr) {}

int ForwardingStreambuf::sync() {
    return syncOrFail(target, isStderr);
}

ForwardingStreambuf::int_type ForwardingStreambuf::underflow() {
    return target.sgetc();
}

// This buffer keeps no input of its own, so taking a character must take it
// from the target.
ForwardingStreambuf::int_type ForwardingStreambuf::uflow() {
    return target.sbumpc();
}

ForwardingStreambuf::int_type ForwardingStreambuf::overflow(int_type ch) {
    return target.overflow(ch, isStderr);
}

void installConsoleStreams() {
    cinout_buf = new ConsoleStreambuf();
    std::cin.rdbuf(cinout_buf);
    std::cout.rdbuf(cinout_buf);
    consoleErrorBuffer = new ForwardingStreambuf(*cinout_buf, true);
    realErrorBuffer = std::cerr.rdbuf(consoleErrorBuffer);
}

void restoreErrorStream() {
    if (consoleErrorBuffer != nullptr) std::cerr.rdbuf(realErrorBuffer);
}

void sendWaitingConsoleOutput() noexcept {
    if (cinout_buf == nullptr) return;
    try {
        cinout_buf->pubsync();
    } catch (const ErrorException&) {
        // The back end has gone; the text has nowhere to go.
    }
}

namespace {

bool beginsWith(const std::string& line, const char* head) {
    return line.compare(0, std::strlen(head), head) == 0;
}

// The classes whose commands change what a window shows: its shapes, its
// controls and its images, and the window itself.
const char* const DRAWING_CLASSES[] = {
    "GWindow.",  "GObject.", "GRect.",      "GRoundRect.", "GOval.",          "GLine.",   "GArc.",
    "GPolygon.", "GLabel.",  "GImage.",     "GCompound.",  "GInteractor.",    "GButton.", "GCheckBox.",
    "GChooser.", "GSlider.", "GTextField.", "GTextArea.",  "GBufferedImage.",
};

// The console's text shows in its window (a line end goes with its text);
// its settings and reads, the event requests and the way out show nothing;
// the commands of windows and what they hold draw; everything else (a pause,
// a timer, a sound, a dialog) is other output. A class of commands that
// draws is named in DRAWING_CLASSES. Questions (a size, a text, a hit test)
// never come here: the link counts them as showing nothing.
CommandShows whatACommandShows(const std::string& line) {
    if (beginsWith(line, "JBEConsole.print(")) return CommandShows::consoleText;
    if (beginsWith(line, "JBEConsole.") || beginsWith(line, "GEvent.") ||
        beginsWith(line, "GWindow.exitGraphics(")) {
        return CommandShows::nothing;
    }
    for (const char* drawing : DRAWING_CLASSES) {
        if (beginsWith(line, drawing)) return CommandShows::drawing;
    }
    return CommandShows::output;
}

// The back end takes the console window with it when it goes; at the
// program's end, and when the last window closes, the text still waiting
// goes out while the back end can still show it. The link learns what the
// console's commands show.
__attribute__((constructor)) void registerConsoleSteps() {
    setBackEndGoneHook(restoreErrorStream);
    setCommandShowsHook(whatACommandShows);
    setConsoleEndStep(sendWaitingConsoleOutput);
    setLastWindowClosedHook(sendWaitingConsoleOutput);
}

}  // namespace

}  // namespace corvanth_detail

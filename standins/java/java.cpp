// A stand-in for the library's back end, run as "java" the way the library
// launches "java -jar vrk.jar". It speaks the line protocol: one command line
// in on standard input, reply lines out on standard output. It answers from
// a script when a test gives one, and otherwise with its usual answers. It
// records what it received for the test to check. README.md describes the
// environment variables and the script format.

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "console.h"
#include "controls.h"
#include "display.h"

namespace {

const char TRANSCRIPT_VARIABLE[] = "CORVANTH_JAVA_TRANSCRIPT";
const char SCRIPT_VARIABLE[] = "CORVANTH_JAVA_SCRIPT";
const char SIGTERM_VARIABLE[] = "CORVANTH_JAVA_SIGTERM";

const char DOCK_OPTION[] = "-Xdock:name=";
const char DEBUG_AGENT[] =
    "-Xrunjdwp:transport=dt_socket,address=127.0.0.1:8888,server=y,suspend=n";

// Exit statuses.
const int REFUSED = 2;
const int NO_ANSWER = 3;

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The two launches the library makes: "java -Xdock:name=NAME -jar vrk.jar
// NAME", with the three debugging arguments before "-jar" when tracing.
bool launchedAsBackEnd(const std::vector<std::string>& args) {
    static const std::vector<std::string> plain = {"-jar", "vrk.jar"};
    static const std::vector<std::string> tracing = {
        "-Xdebug", DEBUG_AGENT, "-Dcorvanthvrk.debug=true", "-jar", "vrk.jar"};
    if (args.size() < 4 || !startsWith(args[1], DOCK_OPTION)) return false;
    std::string name = args[1].substr(std::strlen(DOCK_OPTION));
    std::vector<std::string> middle(args.begin() + 2, args.end() - 1);
    return args.back() == name && (middle == plain || middle == tracing);
}

[[noreturn]] void refuse() {
    std::cerr << "java: this is the Corvanth library's test stand-in for its back end, "
                 "not a Java launcher.\n"
                 "It runs only as the library starts its back end:\n"
                 "  java -Xdock:name=NAME -jar vrk.jar NAME\n"
                 "  java -Xdock:name=NAME -Xdebug "
              << DEBUG_AGENT << " -Dcorvanthvrk.debug=true -jar vrk.jar NAME\n";
    std::exit(REFUSED);
}

// Everything the stand-in received, one record per line: "arg " and each
// argument, "cwd " and the working directory, "pid " and its own process id,
// then "cmd " and each command.
class Transcript {
public:
    explicit Transcript(const char* path) {
        if (path != nullptr) file.open(path, std::ios::app | std::ios::binary);
    }

    void record(const char* kind, const std::string& text) {
        if (file.is_open()) file << kind << ' ' << text << '\n' << std::flush;
    }

private:
    std::ofstream file;
};

// How the stand-in answers a command that no script rule claims.
enum class Usual {
    NONE,         // fire-and-forget: no reply
    PRINT,        // shows the decoded text on the console; no reply
    PRINTLN,      // ends the console line; no reply
    GETLINE,      // answers with a typed line, or reports a closed console
    OK,           // status command: "result:ok"
    ACK,          // "result:___jbe___ack___"
    VALUE,        // "result:" and a fixed value
    EXIT,         // no reply; the back end ends with status 0
    UNANSWERABLE  // only a user could answer: say so and end
};

struct UsualAnswer {
    const char* head;  // the command up to and including "("
    Usual kind;
    const char* value;  // the result text for VALUE
};

const UsualAnswer USUAL_ANSWERS[] = {
    {"JBEConsole.print(", Usual::PRINT, ""},
    {"JBEConsole.println(", Usual::PRINTLN, ""},
    {"JBEConsole.getLine(", Usual::GETLINE, ""},
    {"JBEConsole.clear(", Usual::NONE, ""},
    {"JBEConsole.setFont(", Usual::NONE, ""},
    {"JBEConsole.setLocation(", Usual::NONE, ""},
    {"JBEConsole.setSize(", Usual::NONE, ""},
    {"GEvent.getNextEvent(", Usual::ACK, ""},
    {"GEvent.waitForEvent(", Usual::UNANSWERABLE, ""},
    {"GWindow.exitGraphics(", Usual::EXIT, ""},
    {"GWindow.create(", Usual::OK, ""},
    {"GWindow.close(", Usual::NONE, ""},
    {"GWindow.delete(", Usual::NONE, ""},
    {"GWindow.getScreenWidth(", Usual::VALUE, "1440"},
    {"GWindow.getScreenHeight(", Usual::VALUE, "900"},
    {"GTimer.pause(", Usual::OK, ""},
    {"Sound.create(", Usual::OK, ""},
    {"Sound.play(", Usual::NONE, ""},
    {"Sound.delete(", Usual::NONE, ""},
};

const UsualAnswer* usualAnswerFor(const std::string& command) {
    std::string::size_type paren = command.find('(');
    if (paren == std::string::npos) return nullptr;
    std::string head = command.substr(0, paren + 1);
    for (const UsualAnswer& answer : USUAL_ANSWERS) {
        if (head == answer.head) return &answer;
    }
    return nullptr;
}

void sendBytes(const std::string& bytes) {
    std::cout << bytes << std::flush;
}

void send(const std::string& line) {
    sendBytes(line + '\n');
}

[[noreturn]] void endUnanswered(const std::string& why, const std::string& command) {
    std::cerr << "java stand-in: " << why << ": " << command << "; ending\n";
    std::exit(NO_ANSWER);
}

Console& console() {
    static Console window;
    return window;
}

std::string programName;

Display& display() {
    static Display screen(console(), programName);
    return screen;
}

// The windows' last pictures, before the stand-in ends.
[[noreturn]] void endWith(int status) {
    display().showChanges();
    std::exit(status);
}

Controls& controls() {
    static Controls desk(console());
    return desk;
}

// The windows show the buffered images that a command named as they are now.
void showBufferedImages(const std::vector<Operand>& operands) {
    for (const Operand& operand : operands) {
        const BufferedImage* image = operand.quoted ? controls().images().find(operand.text) : nullptr;
        if (image == nullptr) continue;
        display().showBufferedImage(operand.text, image->x, image->y, image->width, image->height,
                                    svgOfPixels(*image));
    }
}

// An interactor, buffered-image, text-area or dialog command: true when the
// controls have carried it out.
bool answerOnControls(const std::string& command) {
    std::string head;
    std::vector<Operand> operands;
    if (!splitCommand(command, head, operands)) return false;
    std::vector<std::string> replies;
    // The person answering a dialog sees the windows as they are.
    if (startsWith(head, "GOptionPane.") || startsWith(head, "File.")) display().showChanges();
    try {
        if (!controls().answer(head, operands, replies)) return false;
    } catch (const CommandFault& fault) {
        endUnanswered(fault.what(), command);
    }
    for (const std::string& reply : replies) send(reply);
    if (startsWith(head, "GBufferedImage.")) showBufferedImages(operands);
    return true;
}

void print(const std::string& command) {
    std::string text;
    bool isError = false;
    if (!decodePrint(command, text, isError)) endUnanswered("malformed print command", command);
    console().print(text, isError);
}

// The console window has been closed: the library hears of it, and no
// further reply comes. The stand-in reads on until its input ends, so that
// a library that answers by ending the back end finds it still running.
void closeConsole() {
    send("event:consoleWindowClosed");
    std::cout.flush();
    close(STDOUT_FILENO);
}

void getLine() {
    display().showChanges();
    std::string line;
    if (console().readLine(line)) {
        send(typedLineResult(line));
    } else {
        closeConsole();
    }
}

// A graphics command: true when the display has carried it out.
bool answerOnDisplay(const std::string& command) {
    std::string head;
    std::vector<std::string> operands;
    if (!splitOperands(command, head, operands)) return false;
    std::vector<std::string> replies;
    switch (display().answer(head, operands, replies)) {
    case Display::NOT_MINE:
        return false;
    case Display::UNANSWERABLE:
        endUnanswered("no scripted answer", command);
    case Display::ANSWERED:
        break;
    }
    for (const std::string& reply : replies) send(reply);
    return true;
}

void answerAsUsual(const std::string& command) {
    if (answerOnControls(command)) return;
    if (answerOnDisplay(command)) return;
    const UsualAnswer* answer = usualAnswerFor(command);
    if (answer == nullptr) endUnanswered("unknown command", command);
    switch (answer->kind) {
    case Usual::NONE:
        break;
    case Usual::PRINT:
        print(command);
        break;
    case Usual::PRINTLN:
        console().println();
        break;
    case Usual::GETLINE:
        getLine();
        break;
    case Usual::OK:
        send("result:ok");
        break;
    case Usual::ACK:
        send("result:___jbe___ack___");
        break;
    case Usual::VALUE:
        send(std::string("result:") + answer->value);
        break;
    case Usual::EXIT:
        endWith(0);
    case Usual::UNANSWERABLE:
        endUnanswered("no scripted answer", command);
    }
}

// One reply of a rule: bytes to send, or what a user does in a window.
struct Reply {
    enum Kind { BYTES, CLICK, TYPE } kind;
    std::string text;  // the bytes, the caption clicked or the text typed
    int field;         // for TYPE: 1 for the first text field
};

// One block of the script: when it fires, the lines it sends and whether
// the stand-in then ends.
struct Rule {
    enum Trigger { START, COMMAND, PREFIX } trigger;
    long commandNumber;  // for COMMAND: 1 for the first command line
    std::string prefix;  // for PREFIX
    std::vector<Reply> replies;  // bytes with their line end, unless @unended
    bool exits = false;
    int exitStatus = 0;
    bool used = false;
};

[[noreturn]] void badScript(int lineNumber, const std::string& why) {
    std::cerr << "java stand-in: script line " << lineNumber << ": " << why << '\n';
    std::exit(REFUSED);
}

long parseNumber(const std::string& text, int lineNumber) {
    char* end = nullptr;
    long number = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0') badScript(lineNumber, "not a number: " + text);
    return number;
}

// The lines of a file split at "\n" only, so that a carriage return stays.
std::vector<std::string> readLines(const char* path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::cerr << "java stand-in: can't read the script " << path << '\n';
        std::exit(REFUSED);
    }
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(file, line)) lines.push_back(line);
    return lines;
}

std::vector<Rule> readScript(const char* path) {
    std::vector<Rule> rules;
    if (path == nullptr) return rules;
    int lineNumber = 0;
    for (const std::string& line : readLines(path)) {
        lineNumber++;
        if (startsWith(line, "@#")) continue;
        if (startsWith(line, "@@") || !startsWith(line, "@")) {
            if (rules.empty()) badScript(lineNumber, "a reply line before the first rule");
            rules.back().replies.push_back({Reply::BYTES, (startsWith(line, "@@") ? line.substr(1) : line) + '\n', 0});
        } else if (startsWith(line, "@unended ")) {
            if (rules.empty()) badScript(lineNumber, "@unended before the first rule");
            rules.back().replies.push_back({Reply::BYTES, line.substr(9), 0});
        } else if (startsWith(line, "@click ")) {
            if (rules.empty()) badScript(lineNumber, "@click before the first rule");
            rules.back().replies.push_back({Reply::CLICK, line.substr(7), 0});
        } else if (startsWith(line, "@type ")) {
            if (rules.empty()) badScript(lineNumber, "@type before the first rule");
            std::string::size_type blank = line.find(' ', 6);
            if (blank == std::string::npos) badScript(lineNumber, "@type needs a field number and a text");
            int field = static_cast<int>(parseNumber(line.substr(6, blank - 6), lineNumber));
            rules.back().replies.push_back({Reply::TYPE, line.substr(blank + 1), field});
        } else if (line == "@start") {
            rules.push_back(Rule{Rule::START, 0, "", {}});
        } else if (startsWith(line, "@command ")) {
            rules.push_back(Rule{Rule::COMMAND, parseNumber(line.substr(9), lineNumber), "", {}});
        } else if (startsWith(line, "@prefix ")) {
            rules.push_back(Rule{Rule::PREFIX, 0, line.substr(8), {}});
        } else if (startsWith(line, "@exit ")) {
            if (rules.empty()) badScript(lineNumber, "@exit before the first rule");
            rules.back().exits = true;
            rules.back().exitStatus = static_cast<int>(parseNumber(line.substr(6), lineNumber));
        } else {
            badScript(lineNumber, "unknown directive: " + line);
        }
    }
    return rules;
}

// The unused rule that claims the command: one for its number first, else
// the first one whose prefix the command begins with.
Rule* ruleFor(std::vector<Rule>& rules, long commandNumber, const std::string& command) {
    for (Rule& rule : rules) {
        if (rule.trigger == Rule::COMMAND && rule.commandNumber == commandNumber && !rule.used) {
            return &rule;
        }
    }
    for (Rule& rule : rules) {
        if (rule.trigger == Rule::PREFIX && !rule.used && startsWith(command, rule.prefix)) {
            return &rule;
        }
    }
    return nullptr;
}

// A user's action in a window, at the moment the rule plays.
void act(const Reply& reply) {
    try {
        if (reply.kind == Reply::CLICK) sendBytes(controls().click(reply.text) + '\n');
        if (reply.kind == Reply::TYPE) controls().type(reply.field, reply.text);
    } catch (const CommandFault& fault) {
        std::cerr << "java stand-in: script: " << fault.what() << "; ending\n";
        std::exit(NO_ANSWER);
    }
}

void play(Rule& rule) {
    rule.used = true;
    for (const Reply& reply : rule.replies) {
        if (reply.kind == Reply::BYTES) {
            sendBytes(reply.text);
        } else {
            act(reply);
        }
    }
    if (rule.exits) endWith(rule.exitStatus);
}

// Where a SIGTERM is recorded; set before the handler is installed.
char sigtermPath[4096];

extern "C" void recordSigterm(int) {
    int fd = open(sigtermPath, O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd >= 0) {
        static const char note[] = "SIGTERM\n";
        if (write(fd, note, sizeof note - 1) < 0) {
            // The exit status still tells.
        }
        close(fd);
    }
    _exit(128 + SIGTERM);
}

void recordSigtermTo(const char* path) {
    if (path == nullptr || std::strlen(path) >= sizeof sigtermPath) return;
    std::strcpy(sigtermPath, path);
    signal(SIGTERM, recordSigterm);
}

std::string workingDirectory() {
    std::vector<char> buffer(4096);
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (buffer.size() > 1 << 20) return "";
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
    if (!launchedAsBackEnd(args)) refuse();
    programName = args.back();

    Transcript transcript(std::getenv(TRANSCRIPT_VARIABLE));
    for (const std::string& arg : args) transcript.record("arg", arg);
    transcript.record("cwd", workingDirectory());
    transcript.record("pid", std::to_string(getpid()));
    std::vector<Rule> rules = readScript(std::getenv(SCRIPT_VARIABLE));
    recordSigtermTo(std::getenv(SIGTERM_VARIABLE));

    for (Rule& rule : rules) {
        if (rule.trigger == Rule::START) play(rule);
    }
    long commandNumber = 0;
    std::string command;
    while (std::getline(std::cin, command)) {
        commandNumber++;
        transcript.record("cmd", command);
        if (Rule* rule = ruleFor(rules, commandNumber, command)) {
            play(*rule);
        } else {
            answerAsUsual(command);
        }
    }
    endWith(0);
}

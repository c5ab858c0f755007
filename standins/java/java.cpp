// A stand-in for the library's back end, run as "java" the way the library
// launches "java -jar vrk.jar". It speaks the line protocol: one command line
// in on standard input, reply lines out on standard output. It answers from
// a script when a test gives one, and otherwise with its usual answers. It
// records what it received for the test to check. README.md describes the
// environment variables and the script format.

#include <fcntl.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "protocol.h"
#include "script.h"
#include "session.h"

namespace {

const char TRANSCRIPT_VARIABLE[] = "CORVANTH_JAVA_TRANSCRIPT";
const char SCRIPT_VARIABLE[] = "CORVANTH_JAVA_SCRIPT";
const char SIGTERM_VARIABLE[] = "CORVANTH_JAVA_SIGTERM";

const char DOCK_OPTION[] = "-Xdock:name=";
const char DEBUG_AGENT[] = "-Xrunjdwp:transport=dt_socket,address=127.0.0.1:8888,server=y,suspend=n";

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
    static const std::vector<std::string> tracing = {"-Xdebug", DEBUG_AGENT, "-Dcorvanthvrk.debug=true",
                                                     "-jar", "vrk.jar"};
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

std::string programName;

}  // namespace

Console& console() {
    static Console window;
    return window;
}

namespace {

// The console shows what it has been sent before the program hears an
// answer, which may lead it to end the stand-in.
void sendBytes(const std::string& bytes) {
    console().settle();
    std::cout << bytes << std::flush;
}

// True when a further command has already arrived, in the input buffer or
// in the pipe. Until then the console shows what it has been sent, so that
// nothing waits unseen while the program waits or ends.
bool commandWaiting() {
    return std::cin.rdbuf()->in_avail() > 0;
}

}  // namespace

Display& display() {
    static Display screen(console(), programName);
    return screen;
}

Interactors& interactors() {
    static Interactors controls;
    return controls;
}

BufferedImages& bufferedImages() {
    static BufferedImages images;
    return images;
}

void send(const std::string& line) {
    sendBytes(line + '\n');
}

void endWith(int status) {
    display().showChanges();
    std::exit(status);
}

void endUnanswered(const std::string& why, const std::string& command) {
    std::cerr << "java stand-in: " << why << ": " << command << "; ending\n";
    std::exit(NO_ANSWER);
}

namespace {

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
    if (path == nullptr) return {};
    try {
        return parseScript(readLines(path));
    } catch (const ScriptError& fault) {
        std::cerr << "java stand-in: script line " << fault.line() << ": " << fault.what() << '\n';
        std::exit(REFUSED);
    }
}

[[noreturn]] void badPlay(const std::string& problem) {
    std::cerr << "java stand-in: script: " << problem << "; ending\n";
    std::exit(NO_ANSWER);
}

long long millisecondsNow() {
    timeval now;
    gettimeofday(&now, nullptr);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_usec / 1000;
}

// A user's click or typing, at the moment the rule plays.
void act(const Reply& reply) {
    try {
        if (reply.kind == Reply::CLICK) sendBytes(interactors().click(reply.text, millisecondsNow()) + '\n');
        if (reply.kind == Reply::TYPE) interactors().type(reply.field, reply.text);
    } catch (const CommandFault& fault) {
        badPlay(fault.what());
    }
}

// Sends the rule's replies, each with the ids it names made at run time,
// and carries out its actions in their place among them.
void play(Rule& rule) {
    rule.used = true;
    for (const Reply& reply : rule.replies) {
        if (reply.kind != Reply::BYTES) {
            act(reply);
            continue;
        }
        std::string expanded;
        std::string problem;
        if (!expandIds(reply.text, expanded, problem)) badPlay(problem);
        sendBytes(expanded);
    }
    if (rule.exits) endWith(rule.exitStatus);
}

// Checks the line against the protocol's table, notes the ids it makes and
// deletes, and answers it by the script rule that claims it or as usual.
void answer(std::vector<Rule>& rules, long commandNumber, const std::string& line) {
    // One call for every line, so that its strings keep their room.
    static Call call;
    std::string problem;
    const Row* row = checkCommand(line, call, problem);
    if (row == nullptr) endUnanswered(problem, line);
    noteIds(*row, call);
    if (Rule* rule = ruleFor(rules, commandNumber, line)) {
        play(*rule);
    } else {
        row->answer(call);
    }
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
    // The command stream gets a buffer of its own, which tells how much
    // input is waiting, and is large enough to take in a full pipe at once.
    std::ios::sync_with_stdio(false);
    static char commandBuffer[1 << 16];
    std::cin.rdbuf()->pubsetbuf(commandBuffer, sizeof commandBuffer);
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
        answer(rules, commandNumber, command);
        if (!commandWaiting()) console().show();
    }
    endWith(0);
}

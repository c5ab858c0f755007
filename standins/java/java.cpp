// A stand-in for the library's back end, run as "java" the way the library
// launches "java -jar vrk.jar". It speaks the line protocol: one command line
// in on standard input, reply lines out on standard output. It answers from
// a script when a test gives one, and otherwise with its usual answers. It
// records what it received for the test to check. README.md describes the
// environment variables and the script format.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "link.h"
#include "protocol.h"
#include "script.h"
#include "session.h"
#include "text.h"

namespace {

const char TRANSCRIPT_VARIABLE[] = "CORVANTH_JAVA_TRANSCRIPT";
const char SCRIPT_VARIABLE[] = "CORVANTH_JAVA_SCRIPT";
const char SIGTERM_VARIABLE[] = "CORVANTH_JAVA_SIGTERM";

const char DOCK_OPTION[] = "-Xdock:name=";
const char DEBUG_AGENT[] = "-Xrunjdwp:transport=dt_socket,address=127.0.0.1:8888,server=y,suspend=n";

// Asks for the head of every row of the command table, one a line, instead
// of a session: the project's command check compares them with the heads
// the library sends.
const char HEADS_OPTION[] = "--command-heads";

// Exit statuses.
const int REFUSED = 2;
const int NO_ANSWER = 3;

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

ProgramLink& link() {
    static ProgramLink pipes(STDIN_FILENO, STDOUT_FILENO);
    return pipes;
}

// The console shows what it has been sent before the program hears an
// answer, which may lead it to end the stand-in.
void sendBytes(const std::string& bytes) {
    console().settle();
    link().send(bytes);
}

// A signal that ends the stand-in from outside, Ctrl-C at the terminal, the
// terminal's hang-up or the library's SIGTERM: the handler notes it, and the next round of
// waiting tells the pages that the program has ended before the signal
// takes its usual course. Should no such round come soon (a write to a
// terminal that has been stopped, say), the alarm ends the stand-in all
// the same.
volatile sig_atomic_t endingSignal = 0;
const unsigned SECONDS_TO_END_BY_SIGNAL = 2;

extern "C" void noteEndingSignal(int number) {
    endingSignal = number;
    alarm(SECONDS_TO_END_BY_SIGNAL);
}

void endBySignalWhenNoted() {
    int number = endingSignal;
    if (number == 0) return;
    display().showChanges();
    display().programEnded();
    console().settle();
    signal(number, SIG_DFL);
    raise(number);
}

// Who a typed line is read for in a round of waiting.
enum class Keys { NOBODY, WINDOWS, READER };

// One round of waiting: reads commands and writes replies as the pipes
// allow, and reads the terminal when a typed line is wanted, until
// something has happened or the deadline has passed. Lines typed for the
// windows are acted on at once.
void serveOnce(Timers::Clock::time_point deadline, Keys keys) {
    endBySignalWhenNoted();
    std::vector<pollfd> fds;
    link().watch(fds);
    int keyboard = keys == Keys::NOBODY ? -1 : console().keyboardToWatch();
    if (keyboard >= 0) fds.push_back({keyboard, POLLIN, 0});
    int timeout = -1;
    if (deadline != Timers::Clock::time_point::max()) {
        auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Timers::Clock::now()).count();
        timeout = static_cast<int>(std::max<long long>(0, std::min<long long>(left, 1 << 30)));
    }
    if (fds.empty() && timeout < 0) return;
    if (poll(fds.data(), fds.size(), timeout) <= 0) return endBySignalWhenNoted();
    link().serve(fds);
    if (keyboard >= 0 && (fds.back().revents & (POLLIN | POLLHUP | POLLERR)) != 0) console().readKeys();
    if (keys != Keys::WINDOWS) return;
    std::string line;
    while (person().typingToWindows() && console().takeTypedLine(line)) person().handleLine(line);
    if (console().typingEnded()) person().typingEnded();
    console().show();
}

Keys keysForTheWindows() {
    return person().typingToWindows() ? Keys::WINDOWS : Keys::NOBODY;
}

// How long the program may go quiet after its console read before typed
// lines go to the windows again; a program that reads line after line
// never switches.
const std::chrono::milliseconds QUIET_BEFORE_SWITCHING(300);

// Waits for the next command. Once the program has gone quiet, typing goes
// to the windows when there are windows or controls to act on.
void waitForCommand() {
    if (person().couldTakeTyping()) {
        Timers::Clock::time_point until = Timers::Clock::now() + QUIET_BEFORE_SWITCHING;
        while (!link().commandWaiting() && !link().inputEnded() && Timers::Clock::now() < until) {
            serveOnce(until, Keys::NOBODY);
        }
        if (link().commandWaiting() || link().inputEnded()) return;
        person().takeTyping();
    }
    serveOnce(Timers::Clock::time_point::max(), keysForTheWindows());
}

}  // namespace

void waitUntil(const std::function<bool()>& ready, Timers::Clock::time_point deadline) {
    while (!ready() && Timers::Clock::now() < deadline) serveOnce(deadline, keysForTheWindows());
}

void closeConsole() {
    sendBytes("event:consoleWindowClosed\n");
    link().closeOutput();
}

Display& display() {
    static Display screen(console(), programName, interactors());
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

Person& person() {
    static Person atTheTerminal;
    return atTheTerminal;
}

void send(const std::string& line) {
    sendBytes(line + '\n');
}

void endWith(int status) {
    display().showChanges();
    display().programEnded();
    console().settle();
    link().drain();
    std::exit(status);
}

void endUnanswered(const std::string& why, const std::string& command) {
    // The line is the program's, and may hold what would drive the terminal.
    std::cerr << "java stand-in: " << why << ": " << shownText(command) << "; ending\n";
    display().programEnded();
    link().drain();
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
    link().drain();
    std::exit(NO_ANSWER);
}

// A user's click or typing, at the moment the rule plays.
void act(const Reply& reply) {
    try {
        if (reply.kind == Reply::CLICK) sendBytes(interactors().click(reply.text, eventTime()) + '\n');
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
void answer(RuleIndex& rules, long commandNumber, const std::string& line) {
    // One call for every line, so that its strings keep their room.
    static Call call;
    std::string problem;
    const Row* row = checkCommand(line, call, problem);
    if (row == nullptr) endUnanswered(problem, line);
    noteIds(*row, call);
    if (Rule* rule = rules.ruleFor(commandNumber, line)) {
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

// Blocking reads and writes carry on after the handler; a wait's poll
// returns, and acts on the signal.
void noteEndingSignals(bool sigtermToo) {
    struct sigaction action = {};
    action.sa_handler = noteEndingSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
    if (sigtermToo) sigaction(SIGTERM, &action, nullptr);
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
    if (args.size() == 2 && args[1] == HEADS_OPTION) {
        for (const std::string& head : commandHeads()) std::cout << head << '\n';
        return std::cout.flush() ? 0 : 1;
    }
    if (!launchedAsBackEnd(args)) refuse();
    programName = args.back();
    // A program that has gone shows as a failed write, not a silent death.
    signal(SIGPIPE, SIG_IGN);

    Transcript transcript(std::getenv(TRANSCRIPT_VARIABLE));
    for (const std::string& arg : args) transcript.record("arg", arg);
    transcript.record("cwd", workingDirectory());
    transcript.record("pid", std::to_string(getpid()));
    std::vector<Rule> rules = readScript(std::getenv(SCRIPT_VARIABLE));
    recordSigtermTo(std::getenv(SIGTERM_VARIABLE));
    noteEndingSignals(std::getenv(SIGTERM_VARIABLE) == nullptr);
    console().setWaiter([] { serveOnce(Timers::Clock::time_point::max(), Keys::READER); });

    for (Rule& rule : rules) {
        if (rule.trigger == Rule::START) play(rule);
    }
    RuleIndex index(rules);
    long commandNumber = 0;
    std::string command;
    while (true) {
        if (link().takeCommand(command)) {
            commandNumber++;
            transcript.record("cmd", command);
            answer(index, commandNumber, command);
            continue;
        }
        // Until the next command, the console shows what it has been sent,
        // so that nothing waits unseen while the program waits or ends.
        console().show();
        if (link().inputEnded()) break;
        waitForCommand();
    }
    endWith(0);
}

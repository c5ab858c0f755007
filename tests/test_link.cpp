// The back-end link: launching the back end, the line transport, tracing and
// the way out. End to end against the stand-in back end (an executable named
// java in CORVANTH_STANDIN_BIN) over real pipes, and byte for byte through
// the link seam. Whatever starts a process, changes signals or ends the
// process runs in a forked child, so the test runner is never duplicated.

#include <fcntl.h>
#include <linux/sched.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "error.h"
#include "platform.h"
#include "private/link.h"
#include "support/error_message.h"
#include "support/scoped_env.h"
#include "support/scratch_folder.h"
#include "support/sigpipe_state.h"
#include "support/standin_env.h"
#include "support/subprocess.h"

using namespace corvanth_detail;

namespace {

namespace fs = std::filesystem;

const std::string STANDIN_BIN = CORVANTH_STANDIN_BIN;
const std::string DEBUG_AGENT = "-Xrunjdwp:transport=dt_socket,address=127.0.0.1:8888,server=y,suspend=n";

std::string readAll(int fd) {
    std::string text;
    char buffer[512];
    ssize_t count;
    while ((count = read(fd, buffer, sizeof buffer)) != 0) {
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) break;
        text.append(buffer, static_cast<size_t>(count));
    }
    return text;
}

std::string readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void writeBytes(int fd, const std::string& bytes) {
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

int exitCode(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

// The lowest descriptor that is free now.
int lowestFreeDescriptor() {
    int fd = dup(STDERR_FILENO);
    close(fd);
    return fd;
}

bool isOpen(int fd) {
    return fcntl(fd, F_GETFD) != -1;
}

// A scratch folder for the stand-in's transcript, script and notes, and the
// steps a child takes to start the stand-in through the library's initPipe.
class LinkTest : public ::testing::Test {
protected:
    // In a child: detaches from any terminal, so that the trace log can't
    // reach the terminal running the tests (a child that already leads its
    // own session keeps its terminal), then starts the stand-in as the
    // program "reverse" in the scratch folder. jbetrace null unsets JBETRACE.
    void startStandIn(const char* jbetrace, const std::string& script = "") {
        setsid();
        if (chdir(dir.c_str()) != 0) throw std::runtime_error("chdir failed");
        StandInFiles files;
        files.home = dir.string();
        files.transcript = transcriptPath();
        files.script = scratch.write("script", script);
        files.sigterm = scratch.file("sigterm");
        applyEnvironment(standInEnvironment(files));
        if (jbetrace != nullptr) setenv("JBETRACE", jbetrace, 1);
        setProgramName("reverse");
        initPipe();
    }

    // In a child: ends the back end's input, waits until it has gone, and
    // returns its exit code.
    static int finishBackEnd() {
        LinkState link = currentLink();
        close(link.toBackEnd);
        close(link.fromBackEnd);
        int status = -1;
        awaitBackEndStatus(-1, status);
        disconnectLink();
        return exitCode(status);
    }

    std::string transcriptPath() const { return scratch.file("transcript"); }

    StandInTranscript transcript() const { return readStandInTranscript(transcriptPath()); }

    ScratchFolder scratch{"corvanth-link"};
    const fs::path dir = scratch.path();
};

using Args = std::vector<std::string>;

TEST_F(LinkTest, LaunchesTheBackEndWithTheArgumentsOfTheTraceSetting) {
    const Args plain = {"java", "-Xdock:name=reverse", "-jar", "vrk.jar", "reverse"};
    const Args tracing = {"java",
                          "-Xdock:name=reverse",
                          "-Xdebug",
                          DEBUG_AGENT,
                          "-Dcorvanthvrk.debug=true",
                          "-jar",
                          "vrk.jar",
                          "reverse"};
    struct Case {
        const char* jbetrace;
        Args expected;
    };
    const Case cases[] = {
        {nullptr, plain},  {"F", plain},      {"", plain},    {"yes", plain},
        {"TRUE", tracing}, {"true", tracing}, {"T", tracing}, {"tx", tracing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.jbetrace == nullptr ? "JBETRACE unset" : std::string("JBETRACE=") + c.jbetrace);
        fs::remove(transcriptPath());
        ChildOutcome outcome = runInChild([&](std::string& report) {
            startStandIn(c.jbetrace);
            report = "back end ended with " + std::to_string(finishBackEnd());
        });
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.report, "back end ended with 0");
        EXPECT_EQ(transcript().arguments, c.expected);
        EXPECT_EQ(transcript().workingDirectory, dir.string());
    }
}

TEST_F(LinkTest, CarriesCommandsAndReplyLinesBothWays) {
    const std::string script =
        "@start\n"
        "result:ok\r\n"
        "\n"
        "event:timerTicked(\"0x1\", 5)\n"
        "@command 2\n"
        "junk line\n"
        "result:42\n"
        "@prefix JBEConsole.getLine(\n"
        "result:typed text\n";
    ChildOutcome outcome = runInChild([&](std::string& report) {
        startStandIn(nullptr, script);
        auto readLines = [&report](int count) {
            for (int i = 0; i < count; i++) report += "[" + getPipe() + "]";
        };
        readLines(3);
        putPipe("JBEConsole.print(\"Input file: \",false)");
        putPipe("GEvent.getNextEvent(0)");
        readLines(2);
        putPipe("JBEConsole.getLine()");
        readLines(1);
        report += "[" + std::to_string(finishBackEnd()) + "]";
    });
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.report,
              "[result:ok\r][][event:timerTicked(\"0x1\", 5)]"
              "[junk line][result:42][result:typed text][0]");
    EXPECT_EQ(transcript().commands, (Args{"JBEConsole.print(\"Input file: \",false)",
                                           "GEvent.getNextEvent(0)", "JBEConsole.getLine()"}));
}

// A unit that found the command channel's descriptor some other way than
// through the link can't open it by path to write past the encoder: the
// channel is a socket, which /proc/self/fd does not open.
TEST_F(LinkTest, TheCommandChannelCannotBeOpenedByPath) {
    ChildOutcome outcome = runInChild([&](std::string& report) {
        startStandIn(nullptr);
        std::ofstream past("/proc/self/fd/" + std::to_string(currentLink().toBackEnd));
        report = std::string(past.is_open() ? "opened" : "refused") + "|" + std::to_string(finishBackEnd());
    });
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.report, "refused|0");
    EXPECT_TRUE(transcript().commands.empty());
}

// The back end ends without a word: the read raises instead of waiting or
// looping, and the next command raises instead of dying of SIGPIPE.
TEST_F(LinkTest, ABackEndThatHasGoneRaisesOnReadAndOnWrite) {
    ChildOutcome outcome = runInChild([&](std::string& report) {
        signal(SIGPIPE, SIG_DFL);
        startStandIn(nullptr, "@start\n@exit 0\n");
        report += errorMessageOf([] { getPipe(); }) + "|";
        int status = -1;
        awaitBackEndStatus(-1, status);
        report += errorMessageOf([] { putPipe("JBEConsole.println()"); });
    });
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.report,
              "getPipe: The back end has closed the link|"
              "putPipe: The back end has closed the link");
}

TEST_F(LinkTest, ALauncherThatCannotRunEndsTheChildAndTheFirstReadRaises) {
    fs::create_directory(dir / "empty");
    ChildOutcome outcome = runInChild([&](std::string& report) {
        setenv("PATH", (dir / "empty").c_str(), 1);
        int errors = open((dir / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(errors, STDERR_FILENO);
        close(errors);
        setProgramName("reverse");
        initPipe();
        std::ofstream(dir / "returned", std::ios::app) << "initPipe returned\n";
        report += errorMessageOf([] { getPipe(); });
        int status = -1;
        awaitBackEndStatus(-1, status);
        report += "|launcher child ended with " + std::to_string(exitCode(status));
    });
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.report, "getPipe: The back end has closed the link|launcher child ended with 127");
    EXPECT_EQ(readFile(dir / "stderr"), "Could not exec vrk.jar\n");
    EXPECT_EQ(readFile(dir / "returned"), "initPipe returned\n");
}

TEST_F(LinkTest, StandInRecordsSigterm) {
    ChildOutcome outcome = runInChild([&](std::string& report) {
        startStandIn(nullptr, "@start\nresult:ready\n");
        getPipe();
        kill(currentLink().process, SIGTERM);
        int status = -1;
        awaitBackEndStatus(-1, status);
        report = std::to_string(exitCode(status));
    });
    EXPECT_EQ(outcome.report, "143");
    EXPECT_EQ(readFile(dir / "sigterm"), "SIGTERM\n");
}

// The descriptors that this process holds, each with what it is.
std::string heldDescriptors() {
    std::string held;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code gone;  // the listing's own descriptor is gone by now
        fs::path target = fs::read_symlink(entry.path(), gone);
        if (!gone) held += entry.path().filename().string() + " " + target.string() + "\n";
    }
    return held;
}

// Once its owner has closed the two descriptors that currentLink gives,
// disconnectLink leaves nothing of the link's open: it closes the channel to
// the back end's keeper, which only the link holds.
TEST_F(LinkTest, DisconnectLinkLeavesNoDescriptorOfTheLinksOpen) {
    ChildOutcome outcome = runInChild([&](std::string& report) {
        std::string before = heldDescriptors();
        startStandIn(nullptr, "@start\n@exit 0\n");
        finishBackEnd();
        std::string after = heldDescriptors();
        report = after == before ? "as before" : "before:\n" + before + "after:\n" + after;
    });
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.report, "as before");
}

// Starts a process that waits to be ended, with the process id wanted; 0
// when the system can't give that id (it is taken, or the system lets no
// process choose its id).
pid_t startProcessWithId(pid_t wanted) {
    clone_args args = {};
    args.set_tid = reinterpret_cast<std::uintptr_t>(&wanted);
    args.set_tid_size = 1;
    args.exit_signal = SIGCHLD;
    long started = syscall(SYS_clone3, &args, sizeof args);
    if (started == 0) {
        while (true) pause();
    }
    return started > 0 ? static_cast<pid_t>(started) : 0;
}

// The library ends the back end through its keeper, the one process that
// reaps it: SIGTERM reaches a back end that runs, and never a process that
// has taken the id of one that has ended.
TEST_F(LinkTest, TerminateBackEndEndsTheBackEndAndNeverAProcessThatTookItsId) {
    ChildOutcome running = runInChild([&](std::string& report) {
        startStandIn(nullptr, "@start\nresult:ready\n");
        getPipe();
        terminateBackEnd();
        int status = -1;
        awaitBackEndStatus(-1, status);
        report = std::to_string(exitCode(status));
    });
    EXPECT_EQ(running.report, "143");
    EXPECT_EQ(readFile(dir / "sigterm"), "SIGTERM\n");

    ChildOutcome reused = runInChild([&](std::string& report) {
        startStandIn(nullptr, "@start\n@exit 0\n");
        pid_t backEnd = currentLink().process;
        int status = -1;
        awaitBackEndStatus(-1, status);
        pid_t other = startProcessWithId(backEnd);
        if (other == 0) {
            report = "no process could take the id";
            return;
        }
        terminateBackEnd();
        kill(other, SIGKILL);
        waitpid(other, &status, 0);
        report = std::string("the other process was ended by ") + sigabbrev_np(WTERMSIG(status));
    });
    if (reused.report == "no process could take the id") GTEST_SKIP() << reused.report;
    EXPECT_EQ(reused.status, 0);
    EXPECT_EQ(reused.report, "the other process was ended by KILL");
}

// The keeper can't make the back end's process: initPipe has returned all
// the same (the program waits for no fork but its keeper's), the keeper
// says why on the standard error stream, as initPipe would have raised it,
// and the first read finds the link closed. How the back end ended stays
// unknown.
TEST_F(LinkTest, AKeeperThatCannotStartTheBackEndSaysWhy) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root, to run as a user that holds no other process";
    ChildOutcome outcome = runInChild([&](std::string& report) {
        setsid();  // no terminal, so the trace log takes no descriptor
        int errors = open((dir / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(errors, STDERR_FILENO);
        close(errors);
        // A user of this run's own, who may have two processes: this one and
        // the keeper.
        if (setuid(100000 + getpid()) != 0) _exit(4);
        rlimit processes = {2, 2};
        setrlimit(RLIMIT_NPROC, &processes);
        setProgramName("reverse");
        initPipe();
        report += "initPipe returned|" + errorMessageOf([] { getPipe(); });
        int status = -1;
        report += awaitBackEndStatus(-1, status) ? "|ended" : "|how it ended is unknown";
    });
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.report,
              "initPipe returned|getPipe: The back end has closed the link|how it ended is unknown");
    EXPECT_EQ(readFile(dir / "stderr"),
              "initPipe: Could not start the back end: Resource temporarily unavailable\n");
}

TEST_F(LinkTest, StandInSendsRepliesWithoutALineEndAndRecordsItsProcess) {
    ChildOutcome outcome = runInChild([&](std::string& report) {
        startStandIn(nullptr, "@start\n@unended result:par\ntial\n@unended cut off\n@exit 0\n");
        report += "[" + getPipe() + "]";
        report += errorMessageOf([] { getPipe(); });
        report += "|" + std::to_string(currentLink().process);
    });
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.report, "[result:partial]getPipe: The back end has closed the link|" +
                                  std::to_string(transcript().backEnd));
}

TEST_F(LinkTest, StandInRefusesAnyOtherLaunch) {
    const Args launches[] = {
        {"java", "-version"},
        {"java", "-jar", "vrk.jar"},
        {"java", "-Xdock:name=reverse", "-jar", "vrk.jar", "other"},
        {"java", "-Xdock:name=reverse", "-jar", "other.jar", "reverse"},
        {"java", "-Xdock:name=reverse", "-Xdebug",
         "-Xrunjdwp:transport=dt_socket,address=8888,server=y,suspend=n", "-Dcorvanthvrk.debug=true", "-jar",
         "vrk.jar", "reverse"},
    };
    for (const Args& launch : launches) {
        SCOPED_TRACE(launch[1]);
        Args argv = launch;
        argv[0] = STANDIN_BIN + "/java";
        ProcessResult result = runProcess(argv);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_NE(result.err.find("stand-in for its back end, not a Java launcher"), std::string::npos);
    }
}

// A pseudo-terminal made the child's controlling terminal, so that the trace
// log's "/dev/tty" is a terminal the test can read.
class TraceTest : public LinkTest {
protected:
    // Runs body in a child whose terminal is a fresh pseudo-terminal and
    // returns everything written to that terminal.
    std::string terminalOutputOf(const std::function<void()>& body) {
        int master = posix_openpt(O_RDWR | O_NOCTTY);
        EXPECT_GE(master, 0);
        EXPECT_EQ(grantpt(master), 0);
        EXPECT_EQ(unlockpt(master), 0);
        std::string slaveName = ptsname(master);
        ChildOutcome outcome = runInChild([&](std::string&) {
            close(master);
            setsid();
            int slave = open(slaveName.c_str(), O_RDWR);
            termios settings;
            tcgetattr(slave, &settings);
            settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
            tcsetattr(slave, TCSANOW, &settings);
            body();
        });
        EXPECT_EQ(outcome.status, 0) << outcome.report;
        std::string output;
        pollfd ready = {master, POLLIN, 0};
        char buffer[512];
        // Until every holder of the terminal (the back end too) has gone.
        while (poll(&ready, 1, 10000) == 1) {
            ssize_t count = read(master, buffer, sizeof buffer);
            if (count <= 0) break;
            output.append(buffer, static_cast<size_t>(count));
        }
        close(master);
        return output;
    }
};

TEST_F(TraceTest, LogsEveryLineThatCrossesTheLinkOnTheTerminal) {
    const std::string script =
        "@command 1\n"
        "result:___jbe___ack___\n"
        "@command 2\n"
        "event:timerTicked(\"0x1\", 5)\n"
        "result:ok\n";
    struct Case {
        const char* jbetrace;
        std::string log;
    };
    const Case cases[] = {
        {"true",
         "-> JBEConsole.println()\n"
         "<- result:___jbe___ack___\n"
         "-> GTimer.pause(10)\n"
         "<- event:timerTicked(\"0x1\", 5)\n"
         "<- result:ok\n"
         "-> GWindow.exitGraphics()\n"},
        {"false", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.jbetrace);
        std::string output = terminalOutputOf([&] {
            startStandIn(c.jbetrace, script);
            putPipe("JBEConsole.println()");
            getPipe();
            putPipe("GTimer.pause(10)");
            getPipe();
            getPipe();
            getPlatform()->exitGraphics();
        });
        EXPECT_EQ(output, c.log);
    }
}

// A pipe whose ends close when it goes; an end already closed is -1.
class Pipe {
public:
    Pipe() {
        if (pipe(ends) != 0) ends[0] = ends[1] = -1;
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    ~Pipe() {
        closeReadEnd();
        closeWriteEnd();
    }

    int readEnd() const { return ends[0]; }
    int writeEnd() const { return ends[1]; }
    void closeReadEnd() { closeEnd(0); }
    void closeWriteEnd() { closeEnd(1); }

private:
    void closeEnd(int which) {
        if (ends[which] >= 0) close(ends[which]);
        ends[which] = -1;
    }

    int ends[2];
};

// Connects the link to pipes of the test's own; disconnects afterwards.
class SeamTest : public ::testing::Test {
protected:
    void TearDown() override { disconnectLink(); }

    // A pipe holding the bytes and then its end, with the link reading it.
    static void feed(Pipe& fromBackEnd, const std::string& bytes) {
        writeBytes(fromBackEnd.writeEnd(), bytes);
        fromBackEnd.closeWriteEnd();
        connectLink(fromBackEnd.readEnd(), -1);
    }
};

TEST_F(SeamTest, ReadsOneLineAndNothingBeyondItsEnd) {
    struct Case {
        std::string bytes;
        std::string line;
        std::string left;
    };
    const Case cases[] = {
        {"result:ok\r\n", "result:ok\r", ""},
        {"\n", "", ""},
        {"\nresult:x\n", "", "result:x\n"},
        {"first\nsecond\n", "first", "second\n"},
        {"\xff\x01 \t\"\\x\n", "\xff\x01 \t\"\\x", ""},
        {std::string(60000, 'a') + "\nb", std::string(60000, 'a'), "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.substr(0, 20));
        Pipe fromBackEnd;
        feed(fromBackEnd, c.bytes);
        EXPECT_EQ(getPipe(), c.line);
        EXPECT_EQ(readAll(fromBackEnd.readEnd()), c.left);
    }
}

TEST_F(SeamTest, RaisesWhenNoWholeLineCanCome) {
    struct Case {
        const char* name;
        std::function<void(Pipe&)> arrange;
        std::string message;
    };
    const Case cases[] = {
        {"end of output", [](Pipe& p) { feed(p, ""); }, "getPipe: The back end has closed the link"},
        {"partial last line", [](Pipe& p) { feed(p, "result:o"); },
         "getPipe: The back end has closed the link"},
        {"failed read", [](Pipe& p) { connectLink(p.writeEnd(), -1); },
         "getPipe: Reading from the back end failed: Bad file descriptor"},
        {"no back end", [](Pipe&) { disconnectLink(); }, "getPipe: No back end is running"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pipe fromBackEnd;
        c.arrange(fromBackEnd);
        EXPECT_EQ(errorMessageOf([] { getPipe(); }), c.message);
    }
}

TEST_F(SeamTest, WritesTheLineAndOneLineEnd) {
    Pipe toBackEnd;
    connectLink(-1, toBackEnd.writeEnd());
    putPipe("GObject.setLocation(\"0x1\", 12.5, 1.23457e+06)");
    putPipe("");
    toBackEnd.closeWriteEnd();
    EXPECT_EQ(readAll(toBackEnd.readEnd()), "GObject.setLocation(\"0x1\", 12.5, 1.23457e+06)\n\n");
}

int lateWriter = -1;

// Delivers the line that the interrupted read waits for.
extern "C" void writeLateLine(int) {
    if (write(lateWriter, "late\n", 5) < 0) _exit(3);
}

TEST_F(SeamTest, RetriesAReadInterruptedByASignal) {
    Pipe fromBackEnd;
    ChildOutcome outcome = runInChild([&](std::string& report) {
        lateWriter = fromBackEnd.writeEnd();
        struct sigaction action = {};
        action.sa_handler = writeLateLine;
        action.sa_flags = 0;  // no SA_RESTART: the blocked read fails with EINTR
        sigaction(SIGALRM, &action, nullptr);
        itimerval timer = {{0, 0}, {0, 50000}};
        setitimer(ITIMER_REAL, &timer, nullptr);
        connectLink(fromBackEnd.readEnd(), -1);
        report = getPipe();
    });
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.report, "late");
}

TEST_F(SeamTest, WriteFailuresRaiseAndSigpipeNeverEndsTheProgram) {
    Pipe toBackEnd;
    toBackEnd.closeReadEnd();
    ChildOutcome outcome = runInChild([&](std::string& report) {
        signal(SIGPIPE, SIG_DFL);
        connectLink(-1, toBackEnd.writeEnd());
        report += errorMessageOf([] { putPipe("JBEConsole.println()"); }) + "|";
        report += sigpipeState();
        connectLink(-1, open("/dev/null", O_RDONLY));
        report += errorMessageOf([] { putPipe("JBEConsole.println()"); }) + "|";
        disconnectLink();
        report += errorMessageOf([] { putPipe("JBEConsole.println()"); });
    });
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.report,
              "putPipe: The back end has closed the link|unblocked|not pending|"
              "putPipe: Writing to the back end failed: Bad file descriptor|"
              "putPipe: No back end is running");
}

// A program that holds SIGPIPE back itself keeps its mask as it was: the
// SIGPIPE of a failed write is taken back, and one that was pending before
// stays pending.
TEST_F(SeamTest, AProgramsOwnHeldBackSigpipeStaysAsItWas) {
    Pipe toBackEnd;
    toBackEnd.closeReadEnd();
    ChildOutcome outcome = runInChild([&](std::string& report) {
        signal(SIGPIPE, SIG_DFL);
        sigset_t pipeSignal;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
        connectLink(-1, toBackEnd.writeEnd());
        for (bool pendingBefore : {false, true}) {
            if (pendingBefore) raise(SIGPIPE);
            report += errorMessageOf([] { putPipe("JBEConsole.println()"); }) + "|";
            report += sigpipeState();
        }
        // Taken now, so that the child's end is its own.
        const timespec noWait = {0, 0};
        sigtimedwait(&pipeSignal, nullptr, &noWait);
    });
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.report,
              "putPipe: The back end has closed the link|blocked|not pending|"
              "putPipe: The back end has closed the link|blocked|pending|");
}

// Without a back end (plain mode) nothing reaches descriptor 0, whatever it is.
TEST_F(SeamTest, PlainModeCommandsRaiseAndLeaveDescriptorZeroAlone) {
    Pipe descriptorZero;
    ChildOutcome outcome = runInChild([&](std::string& report) {
        dup2(descriptorZero.writeEnd(), STDIN_FILENO);
        descriptorZero.closeWriteEnd();
        disconnectLink();
        report += errorMessageOf([] { putPipe("JBEConsole.println()"); }) + "|";
        report += errorMessageOf([] { getPipe(); });
    });
    descriptorZero.closeWriteEnd();
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.report, "putPipe: No back end is running|getPipe: No back end is running");
    EXPECT_EQ(readAll(descriptorZero.readEnd()), "");
}

TEST_F(SeamTest, ExitGraphicsSendsItsCommandAndEndsWithStatusZero) {
    struct Case {
        const char* name;
        bool connected;
        bool readerGone;
        std::string sent;
    };
    const Case cases[] = {
        {"back end running", true, false, "GWindow.exitGraphics()\n"},
        {"back end gone", true, true, ""},
        {"plain mode, descriptor 0 untouched", false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pipe toBackEnd;
        if (c.readerGone) toBackEnd.closeReadEnd();
        ChildOutcome outcome = runInChild([&](std::string&) {
            signal(SIGPIPE, SIG_DFL);
            if (c.connected) {
                connectLink(-1, toBackEnd.writeEnd());
            } else {
                disconnectLink();
                dup2(toBackEnd.writeEnd(), STDIN_FILENO);
                toBackEnd.closeWriteEnd();
            }
            getPlatform()->exitGraphics();
        });
        toBackEnd.closeWriteEnd();
        EXPECT_TRUE(WIFEXITED(outcome.status));
        EXPECT_EQ(exitCode(outcome.status), 0);
        if (!c.readerGone) {
            EXPECT_EQ(readAll(toBackEnd.readEnd()), c.sent);
        }
    }
}

TEST(PlatformObjectTest, IsOneObjectAndStartsNoBackEnd) {
    EXPECT_EQ(getPlatform(), getPlatform());
    LinkState link = currentLink();
    EXPECT_EQ(link.fromBackEnd, -1);
    EXPECT_EQ(link.toBackEnd, -1);
    EXPECT_EQ(link.process, 0);
}

// The descriptors open now, among the first few hundred.
std::vector<int> openDescriptors() {
    std::vector<int> open;
    for (int fd = 0; fd < 256; fd++) {
        if (isOpen(fd)) open.push_back(fd);
    }
    return open;
}

// Lets only `count` more descriptors open.
void limitDescriptors(int count) {
    std::vector<int> held;
    for (int i = 0; i < count; i++) held.push_back(dup(STDERR_FILENO));
    int limit = lowestFreeDescriptor();
    for (int fd : held) close(fd);
    rlimit descriptors = {static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
    setrlimit(RLIMIT_NOFILE, &descriptors);
}

// Lets this process start no further process.
void forbidProcesses() {
    // Root is exempt from the process limit; go on as nobody.
    if (geteuid() == 0 && setuid(65534) != 0) _exit(4);
    rlimit processes = {0, 0};
    setrlimit(RLIMIT_NPROC, &processes);
}

// A failed pipe or fork raises and leaves no descriptor open and no process
// for exitGraphics to signal.
TEST(StartFailureTest, FailedPipeOrForkRaisesAndLeavesNoBackEnd) {
    struct Case {
        const char* name;
        std::function<void()> limit;
        std::string message;
    };
    const Case cases[] = {
        // Room for one pipe only: the second fails and the first must close.
        // (With no room at all the sanitizers' own checks fail first.)
        {"second pipe", [] { limitDescriptors(2); },
         "initPipe: Could not create a pipe to the back end: Too many open files"},
        {"fork", forbidProcesses, "initPipe: Could not start the back end: Resource temporarily unavailable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChildOutcome outcome = runInChild([&](std::string& report) {
            setsid();  // no terminal, so the trace log takes no descriptor
            unsetenv("JBETRACE");
            std::vector<int> openBefore = openDescriptors();
            c.limit();
            report += errorMessageOf([] { initPipe(); });
            LinkState link = currentLink();
            report += "|" + std::to_string(link.fromBackEnd) + " " + std::to_string(link.toBackEnd) + " " +
                      std::to_string(link.process);
            report += openDescriptors() == openBefore ? "|none left open" : "|left open";
            report += "|" + errorMessageOf([] { putPipe("JBEConsole.println()"); });
        });
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.report, c.message + "|-1 -1 0|none left open|putPipe: No back end is running");
    }
}

}  // namespace

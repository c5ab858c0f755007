// The back end's two processes, its keeper and the back end itself, as a
// program's own doings before start-up leave them: no handler of the
// program's runs in either, whenever a signal reaches the program's process
// group, and the back end holds only its standard streams, whatever the
// program or its own parent left open; a tool that the program starts holds
// only the program's own descriptors, none of the link's, even when the
// program started with a standard stream closed. The probe program runs in
// a session of its own against a fake back end that lists its descriptors.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/scoped_env.h"
#include "support/scratch_folder.h"
#include "support/standin_env.h"
#include "support/subprocess.h"
#include "support/text_lines.h"

namespace {

const std::string PROBE = STARTUP_PROBE_PATH;
const std::string LISTING_BACKEND = FD_LISTING_BACKEND_DIR;

// What a descriptor of this process is: its link in /proc/self/fd.
std::string whatItIs(int fd) {
    return std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd)).string();
}

std::vector<std::string> sorted(std::vector<std::string> lines) {
    std::sort(lines.begin(), lines.end());
    return lines;
}

class BackEndProcesses : public ::testing::Test {
protected:
    // Starts the probe in a session and process group of its own (without a
    // terminal), in the scratch folder, against the listing back end, with
    // SIGINT ignored until the probe's own initialiser handles it (the
    // group's signal may come first), its outputs on /dev/null, its input
    // on /dev/null or closed, and no descriptor of the test's but inherited
    // (-1: none). Returns its process, which also names the group.
    pid_t startProbe(const std::vector<std::string>& env, int inherited = -1, bool inputClosed = false) {
        sigset_t interrupt;
        sigset_t runnersMask;
        sigemptyset(&interrupt);
        sigaddset(&interrupt, SIGINT);
        sigprocmask(SIG_BLOCK, &interrupt, &runnersMask);
        pid_t pid = fork();
        if (pid < 0) throw std::runtime_error("fork failed");
        if (pid == 0) {
            signal(SIGINT, SIG_IGN);
            sigprocmask(SIG_SETMASK, &runnersMask, nullptr);
            setsid();
            int nothing = open("/dev/null", O_RDWR);
            for (int fd = 0; fd <= 2; fd++) dup2(nothing, fd);
            for (int fd = 3; fd < 256; fd++) {
                if (fd != inherited) close(fd);
            }
            if (inputClosed) close(STDIN_FILENO);
            applyEnvironment(backEndEnvironment(LISTING_BACKEND, scratch.path()));
            applyEnvironment(env);
            if (chdir(scratch.path().c_str()) != 0) _exit(126);
            execl(PROBE.c_str(), PROBE.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        sigprocmask(SIG_SETMASK, &runnersMask, nullptr);
        return pid;
    }

    // Waits until the probe has ended, and with it every process it started
    // (its keeper and its back end), so that whatever they write is written.
    // The caller is their reaper (see asTheirReaper).
    static void awaitTheProcesses() {
        while (waitpid(-1, nullptr, 0) > 0 || errno == EINTR) {
        }
    }

    // Runs body in a child process that reaps every process that the probes
    // it starts leave behind, as their parent once theirs has ended.
    static ChildOutcome asTheirReaper(const std::function<void(std::string& report)>& body) {
        return runInChild([&](std::string& report) {
            prctl(PR_SET_CHILD_SUBREAPER, 1);
            body(report);
        });
    }

    ScratchFolder scratch{"corvanth-backendprocess"};
};

// SIGINT reaches the whole group again and again, from a thread of the
// program's own, while the program starts its keeper and the keeper starts
// the back end: the program's handler runs only in the program itself, and
// start-up goes on to Main.
TEST_F(BackEndProcesses, NoHandlerOfTheProgramsRunsInTheKeeperOrTheBackEnd) {
    ChildOutcome outcome = asTheirReaper([&](std::string& report) {
        const std::string signals = scratch.file("signals");
        int elsewhere = 0;
        int mainNeverRan = 0;
        for (int trial = 0; trial < 20; trial++) {
            std::remove(signals.c_str());
            std::remove(scratch.file("main").c_str());
            pid_t probe = startProbe({"STARTUP_PROBE_SIGNALS=" + signals});
            awaitTheProcesses();
            for (const std::string& line : linesOf(ScratchFolder::read(signals))) {
                if (line != std::to_string(probe)) elsewhere++;
            }
            if (ScratchFolder::read(scratch.file("main")) != std::to_string(probe) + "\n") mainNeverRan++;
        }
        report = "handler ran elsewhere " + std::to_string(elsewhere) + " times, start-up failed " +
                 std::to_string(mainNeverRan) + " times";
    });
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.report, "handler ran elsewhere 0 times, start-up failed 0 times");
}

// The back end holds its standard input, output and error, and nothing of
// the files and the pipe that the program opened before start-up, nor of
// the pipe that the program's own parent handed it. A tool that the program
// starts in Main holds the program's own descriptors (none of them is
// close-on-exec) and nothing of the link's, whether the program started
// with its standard input open or closed (so that the link's channels were
// made where that stream would be, and moved).
TEST_F(BackEndProcesses, TheBackEndHoldsOnlyItsStandardStreams) {
    for (bool inputClosed : {false, true}) {
        SCOPED_TRACE(inputClosed ? "standard input closed" : "standard input open");
        const std::string started = scratch.file("started");
        std::remove(started.c_str());
        ChildOutcome outcome = asTheirReaper([&](std::string& report) {
            int handed[2];
            if (pipe(handed) != 0) throw std::runtime_error("pipe failed");
            std::ofstream(scratch.file("handed")) << whatItIs(handed[1]) << '\n';
            pid_t probe = startProbe({"STARTUP_PROBE_STARTED=" + started}, handed[1], inputClosed);
            close(handed[1]);
            awaitTheProcesses();
            report =
                ScratchFolder::read(scratch.file("descriptors")) + "|" +
                (ScratchFolder::read(scratch.file("main")) == std::to_string(probe) + "\n" ? "main ran" : "");
        });
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.report, "0\n1\n2\n|main ran");
        std::vector<std::string> own = linesOf(ScratchFolder::read(scratch.file("own")));
        EXPECT_EQ(own.size(), 3u);
        std::vector<std::string> programs = linesOf(ScratchFolder::read(scratch.file("handed")));
        programs.insert(programs.end(), own.begin(), own.end());
        EXPECT_EQ(sorted(linesOf(ScratchFolder::read(started))), sorted(programs));
    }
}

}  // namespace

// Runs a console-mode program against the stand-in back end over real
// pipes, in a folder of its own, and collects what the stand-in received,
// what it showed on its console and whether it was ended by SIGTERM.
#ifndef CORVANTH_TESTS_STANDIN_H
#define CORVANTH_TESTS_STANDIN_H

#include <sys/types.h>

#include <string>
#include <vector>

#include "scratch_folder.h"
#include "subprocess.h"

struct BackEndRun {
    ProcessResult process;               // the program's own outcome
    std::vector<std::string> arguments;  // the launcher's arguments, "java" first
    std::string workingDirectory;        // where the back end was started
    std::vector<std::string> commands;   // command lines the back end received
    std::string console;                 // the text its console window showed
    bool terminated = false;             // the back end was ended by SIGTERM
    pid_t backEnd = 0;                   // the stand-in's process id; 0 if it never ran
};

class StandInSession {
public:
    // Makes the folder, which is also HOME and the working directory.
    StandInSession() = default;
    StandInSession(const StandInSession&) = delete;
    StandInSession& operator=(const StandInSession&) = delete;

    // Writes a file in the folder and returns its path.
    std::string write(const std::string& name, const std::string& content);

    // Runs argv (argv[0] a path) in console mode. typed holds the lines
    // typed into the console, each ended by "\n"; when they run out, the
    // console is closed. script is the stand-in's reply script ("" for
    // none). env entries are added last, as runProcess takes them.
    BackEndRun run(const std::vector<std::string>& argv, const std::string& typed,
                   const std::string& script = "", const std::vector<std::string>& env = {});

    const std::string& folder() const { return dir.path(); }

    // Runs from now on are killed, and reported as hung, when they have not
    // ended after this many seconds; 0, the default, waits for ever.
    void setTimeout(double seconds) { timeoutSeconds = seconds; }

private:
    ScratchFolder dir{"standin"};
    int runs = 0;
    double timeoutSeconds = 0;
};

// The lines of a console text, such as BackEndRun::console, without their
// ends; a last line that has no end counts too.
std::vector<std::string> consoleLines(const std::string& text);

// The text with each of the stand-in's own notices on one line again: it
// breaks a notice to fit the terminal and begins each line after the
// first with one blank, as no other line it shows begins.
std::string joinedNotices(const std::string& text);

#endif

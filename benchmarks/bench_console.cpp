// ReverseFile end to end on a 100,000-line file. In console mode every line
// goes to the stand-in back end as a print and a line-end command; that run
// is timed against the same exercise in plain mode (NOCONSOLE=t), both
// writing to /dev/null, the cheapest place to write to, and (ConsoleModeToFile)
// both writing to a file, as a person who keeps the output does. In plain
// mode the run is timed against the same program written on std types
// (reverse_std.cpp), and against tac on the same file as a second line.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "support/scoped_env.h"
#include "support/scratch_folder.h"
#include "support/standin_env.h"

namespace {

const int LINE_COUNT = 100000;

// A folder holding the input file and the name typed at the prompt.
class Workspace {
public:
    Workspace() {
        std::ofstream lines(folder.file("lines.txt"));
        for (int i = 0; i < LINE_COUNT; i++) {
            lines << "line " << i << " of the file, with \"quotes\" and a tab\t\n";
        }
        folder.write("typed.txt", "lines.txt\n");
    }
    ScratchFolder folder{"bench-console"};
    const std::string dir = folder.path();
};

const Workspace& workspace() {
    static Workspace space;
    return space;
}

// Runs argv with the environment changes, standard input from the file
// named by input, standard output to the file named by output (made anew)
// and standard error discarded. Returns whether it ended with status 0.
bool runQuietly(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                const std::string& input, const std::string& output) {
    pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        int in = open(input.c_str(), O_RDONLY);
        int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int discarded = open("/dev/null", O_WRONLY);
        if (in < 0 || out < 0 || discarded < 0 || chdir(workspace().dir.c_str()) != 0) _exit(126);
        dup2(in, 0);
        dup2(out, 1);
        dup2(discarded, 2);
        applyEnvironment(env);
        std::vector<char*> args;
        for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void runOrFail(benchmark::State& state, const std::vector<std::string>& argv,
               const std::vector<std::string>& env, const std::string& input,
               const std::string& output = "/dev/null") {
    if (!runQuietly(argv, env, input, output)) state.SkipWithError("the run failed");
}

// The exercise in console mode, the stand-in showing its console in the
// file named by output. The stand-in adds to that file, so each run first
// empties it, as the plain run's output file is emptied when it opens.
void consoleReverse(benchmark::State& state, const std::string& output) {
    const std::string& dir = workspace().dir;
    StandInFiles files;
    files.home = dir;
    files.input = dir + "/typed.txt";
    files.console = output;
    std::vector<std::string> env = standInEnvironment(files);
    for (auto _ : state) {
        int emptied = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (emptied < 0) {
            state.SkipWithError("the console file cannot be made");
            break;
        }
        close(emptied);
        runOrFail(state, {REVERSEFILE_PATH}, env, "/dev/null");
    }
    state.SetItemsProcessed(state.iterations() * LINE_COUNT);
}

// The exercise in plain mode, writing to the file named by output.
void plainReverse(benchmark::State& state, const std::string& output) {
    for (auto _ : state) {
        runOrFail(state, {REVERSEFILE_PATH}, {"NOCONSOLE=t"}, workspace().dir + "/typed.txt", output);
    }
    state.SetItemsProcessed(state.iterations() * LINE_COUNT);
}

void ConsoleReverse(benchmark::State& state) {
    consoleReverse(state, "/dev/null");
}

void PlainReverse_corvanth(benchmark::State& state) {
    plainReverse(state, "/dev/null");
}

void ConsoleReverseToFile(benchmark::State& state) {
    consoleReverse(state, workspace().dir + "/console.txt");
}

void PlainReverseToFile(benchmark::State& state) {
    plainReverse(state, workspace().dir + "/output.txt");
}

void PlainReverse_reference(benchmark::State& state) {
    for (auto _ : state) runOrFail(state, {REVERSE_STD_PATH}, {}, workspace().dir + "/typed.txt");
    state.SetItemsProcessed(state.iterations() * LINE_COUNT);
}

void PlainReverse_tac(benchmark::State& state) {
    for (auto _ : state) runOrFail(state, {"tac", workspace().dir + "/lines.txt"}, {}, "/dev/null");
    state.SetItemsProcessed(state.iterations() * LINE_COUNT);
}

}  // namespace

// Console mode through the stand-in, until the program has ended (which
// waits for the stand-in to show everything), against the same exercise in
// plain mode: the ratio printed is console mode over plain mode.
BENCHMARK(ConsoleReverse)->Name("ConsoleMode/corvanth")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PlainReverse_corvanth)->Name("ConsoleMode/reference")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ConsoleReverseToFile)
    ->Name("ConsoleModeToFile/corvanth")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(PlainReverseToFile)
    ->Name("ConsoleModeToFile/reference")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(PlainReverse_corvanth)->Name("PlainReverse/corvanth")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PlainReverse_reference)
    ->Name("PlainReverse/reference")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(PlainReverse_tac)->Name("PlainReverse/reference_tac")->Unit(benchmark::kMillisecond)->UseRealTime();

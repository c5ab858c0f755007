// ReverseFile end to end on a 100,000-line file. In console mode every line
// goes to the stand-in back end as a print and a line-end command; that run
// is timed against the same exercise in plain mode (NOCONSOLE=t). In plain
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
// named by input and standard output and error discarded. Returns whether
// it ended with status 0.
bool runQuietly(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                const std::string& input) {
    pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        int in = open(input.c_str(), O_RDONLY);
        int out = open("/dev/null", O_WRONLY);
        if (in < 0 || out < 0 || chdir(workspace().dir.c_str()) != 0) _exit(126);
        dup2(in, 0);
        dup2(out, 1);
        dup2(out, 2);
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
               const std::vector<std::string>& env, const std::string& input) {
    if (!runQuietly(argv, env, input)) state.SkipWithError("the run failed");
}

void ConsoleReverse(benchmark::State& state) {
    const std::string& dir = workspace().dir;
    StandInFiles files;
    files.home = dir;
    files.input = dir + "/typed.txt";
    files.console = "/dev/null";
    std::vector<std::string> env = standInEnvironment(files);
    for (auto _ : state) runOrFail(state, {REVERSEFILE_PATH}, env, "/dev/null");
    state.SetItemsProcessed(state.iterations() * LINE_COUNT);
}

void PlainReverse_corvanth(benchmark::State& state) {
    for (auto _ : state) {
        runOrFail(state, {REVERSEFILE_PATH}, {"NOCONSOLE=t"}, workspace().dir + "/typed.txt");
    }
    state.SetItemsProcessed(state.iterations() * LINE_COUNT);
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
BENCHMARK(PlainReverse_corvanth)->Name("PlainReverse/corvanth")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PlainReverse_reference)
    ->Name("PlainReverse/reference")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(PlainReverse_tac)->Name("PlainReverse/reference_tac")->Unit(benchmark::kMillisecond)->UseRealTime();

// The main of every benchmark program, compiled once into the library
// corvanth_ratio_main, which each one links instead of defining a main. It
// prints, after the usual output, each library figure as a ratio to its
// reference. Name the pair of benchmarks "<Group>/corvanth" and
// "<Group>/reference"; a further reference named "<Group>/reference_<what>"
// (say "reference_tac") gets a line of its own. The benchmark's arguments are
// kept in the group. A ratio above 1 means the library is slower.
//
// Every benchmark runs in rounds, and the rounds are interleaved: each round
// runs every selected benchmark once, in the order of registration on even
// rounds and in the reverse order on odd ones, so that a drift of the
// machine reaches both sides of a ratio alike. For each pair it prints, from
// the rounds' times per iteration (CPU time, or real time for a benchmark
// that uses real or manual time):
//   - the ratio of the medians: the figure that a goal is judged by;
//   - the ratio at the best round: each side's fastest round, as a machine
//     without other load would come close to;
//   - the lowest and highest ratio of the two sides within one round;
//   - each side's spread: its slowest round less its fastest, as a
//     percentage of its median, so a figure from a noisy run shows as such.
//
// A benchmark that reports an error (state.SkipWithError, as a reference
// does when its result differs from the library's) makes the program end
// with status 1, after the ratios, naming it and its error.
//
// Flags of our own, read before Google Benchmark's:
//   --benchmark_repetitions=N  the number of rounds (default 9);
//   --interleave=false         runs each benchmark's rounds back to back, as
//                              Google Benchmark's repetitions do.
// Each round runs for --benchmark_min_time seconds (default 0.1 here).
// --benchmark_format, --benchmark_color, --benchmark_counters_tabular,
// --benchmark_out and --benchmark_out_format work as usual. With a format
// other than console, the ratios go to the standard error stream, so that
// the standard output stays machine-readable.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Options {
    int rounds = 9;
    bool interleave = true;
    std::string format = "console";
    std::string color = "auto";
    bool tabular = false;
    std::string outFile;
    std::string outFormat = "json";
};

// The value of "--name=value" in arg, or nullptr when arg is another flag.
const char* flagValue(const std::string& arg, const std::string& name) {
    std::string prefix = "--" + name + "=";
    return arg.compare(0, prefix.size(), prefix) == 0 ? arg.c_str() + prefix.size() : nullptr;
}

// Google Benchmark's reading of a yes-or-no flag value.
bool isTruthy(std::string value) {
    std::transform(value.begin(), value.end(), value.begin(),
                   [](unsigned char ch) { return std::tolower(ch); });
    if (value.size() == 1) return value != "0" && value != "f" && value != "n";
    return value != "false" && value != "no" && value != "off";
}

// Reads the flags that this main handles itself. The rounds, --interleave
// and the output file are taken out of argv; the other output flags stay,
// so that Google Benchmark still checks them. A default minimum time per
// round is added when none is given.
Options readOptions(int& argc, char**& argv, std::vector<std::string>& storage) {
    Options options;
    if (const char* format = std::getenv("BENCHMARK_FORMAT")) options.format = format;
    if (const char* color = std::getenv("BENCHMARK_COLOR")) options.color = color;
    std::vector<std::string> kept;
    std::string repetitionsFlag;
    bool minTimeGiven = false;
    for (int i = 0; i < argc; i++) {
        std::string arg = argv[i];
        if (const char* v = flagValue(arg, "benchmark_repetitions")) {
            options.rounds = std::max(1, std::atoi(v));
            repetitionsFlag = arg;
            continue;
        }
        if (const char* v = flagValue(arg, "interleave")) {
            options.interleave = isTruthy(v);
            continue;
        }
        if (const char* v = flagValue(arg, "benchmark_out")) {
            options.outFile = v;
            continue;
        }
        if (const char* v = flagValue(arg, "benchmark_out_format")) {
            options.outFormat = v;
            continue;
        }
        if (const char* v = flagValue(arg, "benchmark_format")) options.format = v;
        if (const char* v = flagValue(arg, "benchmark_color")) options.color = v;
        if (const char* v = flagValue(arg, "benchmark_counters_tabular")) options.tabular = isTruthy(v);
        if (flagValue(arg, "benchmark_min_time") != nullptr) minTimeGiven = true;
        kept.push_back(arg);
    }
    if (!minTimeGiven) kept.push_back("--benchmark_min_time=0.1");
    if (!options.interleave) kept.push_back("--benchmark_repetitions=" + std::to_string(options.rounds));
    storage = kept;
    static std::vector<char*> pointers;
    pointers.clear();
    for (std::string& arg : storage) pointers.push_back(&arg[0]);
    pointers.push_back(nullptr);
    argc = static_cast<int>(storage.size());
    argv = pointers.data();
    return options;
}

bool colorWanted(const std::string& color) {
    if (color != "auto") return isTruthy(color);
    const char* term = std::getenv("TERM");
    return isatty(STDOUT_FILENO) && term != nullptr && *term != '\0' && std::string(term) != "dumb";
}

// The standard reporter for a format, as Google Benchmark would make it.
std::unique_ptr<benchmark::BenchmarkReporter> makeReporter(const std::string& format, bool color,
                                                           bool tabular) {
    if (format == "json") return std::make_unique<benchmark::JSONReporter>();
    if (format == "csv") {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        return std::make_unique<benchmark::CSVReporter>();
#pragma GCC diagnostic pop
    }
    int options = (color ? benchmark::ConsoleReporter::OO_Color : 0) |
                  (tabular ? benchmark::ConsoleReporter::OO_Tabular : 0);
    return std::make_unique<benchmark::ConsoleReporter>(
        static_cast<benchmark::ConsoleReporter::OutputOptions>(options));
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Passes every report on to the standard reporters (the display and, with
// --benchmark_out, the file) and keeps each benchmark's time per round.
// Google Benchmark opens and closes its reporters once per call, and this
// main makes a call per benchmark and round: the reporters see one context
// and one end.
class RoundReporter : public benchmark::BenchmarkReporter {
public:
    explicit RoundReporter(std::vector<benchmark::BenchmarkReporter*> reporters)
        : sinks(std::move(reporters)) {}

    bool ReportContext(const Context& context) override {
        if (contextReported) return true;
        contextReported = true;
        bool ok = true;
        for (benchmark::BenchmarkReporter* sink : sinks) ok = sink->ReportContext(context) && ok;
        return ok;
    }

    void ReportRuns(const std::vector<Run>& runs) override {
        std::vector<Run> numbered = runs;
        for (Run& run : numbered) {
            if (run.run_type != Run::RT_Iteration) continue;
            if (round >= 0) {
                run.repetition_index = round;
                run.repetitions = rounds;
            }
            record(run);
        }
        for (benchmark::BenchmarkReporter* sink : sinks) sink->ReportRuns(numbered);
    }

    // The end of one call; the real end is finish().
    void Finalize() override {}

    // Numbers the runs that follow as this round (or by their own
    // repetition index when round is -1).
    void startRound(int number, int total) {
        round = number;
        rounds = total;
    }

    // The benchmarks reported so far, in the order first seen.
    const std::vector<std::string>& names() const { return order; }

    // Each benchmark that reported an error, with its error, once.
    const std::map<std::string, std::string>& errors() const { return failed; }

    // Ends the reports and prints the ratios to out.
    void finish(std::ostream& out, int totalRounds, bool interleaved) {
        for (benchmark::BenchmarkReporter* sink : sinks) sink->Finalize();
        printRatios(out, totalRounds, interleaved);
    }

private:
    struct Side {
        std::string group;
        std::string what;           // "corvanth", "reference" or "reference_<what>"
        std::vector<double> times;  // seconds per iteration, by round; NAN where missing
    };

    std::vector<benchmark::BenchmarkReporter*> sinks;
    bool contextReported = false;
    int round = -1;
    int rounds = 0;
    std::vector<std::string> order;
    std::map<std::string, Side> sides;
    std::map<std::string, std::string> failed;

    // Splits the benchmark's name into its group and its side; false when
    // the name has neither "corvanth" nor a reference part.
    static bool splitName(const Run& run, std::string& group, std::string& what) {
        const std::string& name = run.run_name.function_name;
        std::string::size_type start = 0;
        while (start <= name.size()) {
            std::string::size_type end = name.find('/', start);
            if (end == std::string::npos) end = name.size();
            std::string part = name.substr(start, end - start);
            if (part == "corvanth" || part.compare(0, 9, "reference") == 0) {
                what = part;
                group = name.substr(0, start == 0 ? 0 : start - 1) + name.substr(end);
                if (!run.run_name.args.empty()) group += "/" + run.run_name.args;
                return true;
            }
            start = end + 1;
        }
        return false;
    }

    void record(const Run& run) {
        std::string name = run.benchmark_name();
        if (std::find(order.begin(), order.end(), name) == order.end()) order.push_back(name);
        if (run.error_occurred) failed.emplace(name, run.error_message);
        if (run.error_occurred || run.iterations == 0) return;
        Side side;
        if (!splitName(run, side.group, side.what)) return;
        auto [entry, added] = sides.emplace(name, side);
        std::vector<double>& times = entry->second.times;
        std::size_t at =
            static_cast<std::size_t>(round >= 0 ? round : std::max<int64_t>(run.repetition_index, 0));
        if (times.size() <= at) times.resize(at + 1, NAN);
        // The time that the benchmark itself goes by: CPU time, unless it
        // asked for real or manual time (a run of another program, say).
        double time = run.run_name.time_type.empty() ? run.cpu_accumulated_time : run.real_accumulated_time;
        times[at] = time / static_cast<double>(run.iterations);
    }

    static std::vector<double> present(const std::vector<double>& values) {
        std::vector<double> kept;
        for (double value : values) {
            if (!std::isnan(value)) kept.push_back(value);
        }
        return kept;
    }

    void printRatios(std::ostream& out, int totalRounds, bool interleaved) {
        char line[200];
        std::snprintf(line, sizeof line,
                      "\nRatio to the reference, library / reference, over %d %s rounds:\n"
                      "  %-46s %6s %6s   %-14s %s\n",
                      totalRounds, interleaved ? "interleaved" : "back-to-back", "", "median", "best",
                      "round range", "spread library, reference");
        out << line;
        for (const std::string& name : order) {
            auto ours = sides.find(name);
            if (ours == sides.end() || ours->second.what != "corvanth") continue;
            for (const auto& [otherName, other] : sides) {
                if (other.group != ours->second.group || other.what == "corvanth") continue;
                printRatio(out, ours->second, other);
            }
        }
        out.flush();
    }

    static void printRatio(std::ostream& out, const Side& ours, const Side& reference) {
        std::vector<double> oursTimes = present(ours.times);
        std::vector<double> referenceTimes = present(reference.times);
        if (oursTimes.empty() || referenceTimes.empty()) return;
        double lowest = INFINITY;
        double highest = -INFINITY;
        for (std::size_t i = 0; i < ours.times.size() && i < reference.times.size(); i++) {
            double ratio = ours.times[i] / reference.times[i];
            if (std::isnan(ratio)) continue;
            lowest = std::min(lowest, ratio);
            highest = std::max(highest, ratio);
        }
        std::string label = ours.group;
        if (reference.what.size() > 10) label += " against " + reference.what.substr(10);
        double best = *std::min_element(oursTimes.begin(), oursTimes.end()) /
                      *std::min_element(referenceTimes.begin(), referenceTimes.end());
        char line[240];
        std::snprintf(line, sizeof line, "  %-46s %6.2f %6.2f   (%.2f .. %.2f)   %4.0f%%, %4.0f%%\n",
                      label.c_str(), median(oursTimes) / median(referenceTimes), best, lowest, highest,
                      spreadPercent(oursTimes), spreadPercent(referenceTimes));
        out << line;
    }

    // The slowest time less the fastest, in percent of the median.
    static double spreadPercent(const std::vector<double>& times) {
        auto [fastest, slowest] = std::minmax_element(times.begin(), times.end());
        return 100 * (*slowest - *fastest) / median(times);
    }
};

// A filter that selects exactly the benchmark of this name.
std::string exactFilter(const std::string& name) {
    std::string filter = "^";
    for (char ch : name) {
        if (std::string("\\^$.|?*+()[]{}").find(ch) != std::string::npos) filter += '\\';
        filter += ch;
    }
    return filter + "$";
}

int runWithRatios(int argc, char** argv) {
    std::vector<std::string> storage;
    Options options = readOptions(argc, argv, storage);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    std::unique_ptr<benchmark::BenchmarkReporter> display =
        makeReporter(options.format, colorWanted(options.color), options.tabular);
    std::vector<benchmark::BenchmarkReporter*> sinks = {display.get()};
    std::ofstream outFile;
    std::unique_ptr<benchmark::BenchmarkReporter> file;
    if (!options.outFile.empty()) {
        outFile.open(options.outFile);
        if (!outFile) {
            std::cerr << "cannot open " << options.outFile << "\n";
            return 1;
        }
        file = makeReporter(options.outFormat, false, options.tabular);
        file->SetOutputStream(&outFile);
        file->SetErrorStream(&outFile);
        sinks.push_back(file.get());
    }
    RoundReporter reporter(sinks);
    if (options.interleave) {
        reporter.startRound(0, options.rounds);
        benchmark::RunSpecifiedBenchmarks(&reporter);
        std::vector<std::string> names = reporter.names();
        for (int round = 1; round < options.rounds && !names.empty(); round++) {
            reporter.startRound(round, options.rounds);
            std::vector<std::string> ordered = names;
            if (round % 2 == 1) std::reverse(ordered.begin(), ordered.end());
            for (const std::string& name : ordered)
                benchmark::RunSpecifiedBenchmarks(&reporter, exactFilter(name));
        }
    } else {
        benchmark::RunSpecifiedBenchmarks(&reporter);
    }
    reporter.finish(options.format == "console" ? std::cout : std::cerr, options.rounds, options.interleave);
    benchmark::Shutdown();
    for (const auto& [name, error] : reporter.errors()) std::cerr << name << " failed: " << error << "\n";
    return reporter.errors().empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    return runWithRatios(argc, argv);
}

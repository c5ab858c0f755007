#include "standin.h"

#include <stdlib.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

StandInSession::StandInSession() {
    char pattern[] = "/tmp/standin-XXXXXX";
    if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
    dir = pattern;
}

StandInSession::~StandInSession() {
    if (std::system(("rm -rf '" + dir + "'").c_str()) != 0) {
        // A folder left in /tmp harms no later run.
    }
}

std::string StandInSession::write(const std::string& name, const std::string& content) {
    std::string path = dir + "/" + name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

BackEndRun StandInSession::run(const std::vector<std::string>& argv, const std::string& typed,
                               const std::string& script, const std::vector<std::string>& env) {
    std::string run = std::to_string(++runs);
    std::string transcript = dir + "/transcript" + run;
    std::string console = dir + "/console" + run;
    std::string sigterm = dir + "/sigterm" + run;
    ProcessOptions options;
    options.cwd = dir;
    const char* path = std::getenv("PATH");
    options.env = {
        std::string("PATH=") + CORVANTH_STANDIN_BIN + ":" + (path ? path : "/usr/bin:/bin"),
        "HOME=" + dir,
        "NOCONSOLE",
        "JBETRACE",
        "CPPFONT",
        "CORVANTH_JAVA_TRANSCRIPT=" + transcript,
        "CORVANTH_JAVA_CONSOLE=" + console,
        "CORVANTH_JAVA_INPUT=" + write("typed" + run, typed),
        "CORVANTH_JAVA_SIGTERM=" + sigterm,
        script.empty() ? "CORVANTH_JAVA_SCRIPT" : "CORVANTH_JAVA_SCRIPT=" + write("script" + run, script),
    };
    options.env.insert(options.env.end(), env.begin(), env.end());
    options.timeoutSeconds = timeoutSeconds;

    BackEndRun result;
    result.process = runProcess(argv, options);
    std::istringstream records(readFile(transcript));
    for (std::string record; std::getline(records, record);) {
        if (record.compare(0, 4, "arg ") == 0) result.arguments.push_back(record.substr(4));
        if (record.compare(0, 4, "cwd ") == 0) result.workingDirectory = record.substr(4);
        if (record.compare(0, 4, "cmd ") == 0) result.commands.push_back(record.substr(4));
        if (record.compare(0, 4, "pid ") == 0) result.backEnd = std::stoi(record.substr(4));
    }
    result.console = readFile(console);
    result.terminated = readFile(sigterm) == "SIGTERM\n";
    return result;
}

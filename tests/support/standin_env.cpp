#include "standin_env.h"

#include <stdlib.h>
#include <unistd.h>

#include <fstream>

#include "scoped_env.h"

std::vector<std::string> backEndEnvironment(const std::string& folder, const std::string& home) {
    const char* path = getenv("PATH");
    // Without PATH the fallback keeps the system folders searchable after the given folder.
    return {
        "PATH=" + folder + ":" + (path ? path : "/usr/bin:/bin"),
        "HOME=" + home,
        "NOCONSOLE",
        "JBETRACE",
        "CPPFONT",
    };
}

StandInFiles loneStandInFiles(const ScratchFolder& folder, const std::string& script) {
    StandInFiles files;
    files.home = folder.path();
    files.console = folder.file("console");
    files.input = folder.write("typed", "");
    if (!script.empty()) files.script = folder.write("script", script);
    files.pictures = folder.file("pictures");
    return files;
}

std::vector<std::string> standInEnvironment(const StandInFiles& files) {
    std::vector<std::string> entries = backEndEnvironment(CORVANTH_STANDIN_BIN, files.home);
    const std::pair<const char*, const std::string*> variables[] = {
        {"CORVANTH_JAVA_TRANSCRIPT", &files.transcript}, {"CORVANTH_JAVA_CONSOLE", &files.console},
        {"CORVANTH_JAVA_INPUT", &files.input},           {"CORVANTH_JAVA_SIGTERM", &files.sigterm},
        {"CORVANTH_JAVA_SCRIPT", &files.script},         {"CORVANTH_JAVA_PICTURES", &files.pictures},
    };
    for (const auto& variable : variables) {
        std::string name = variable.first;
        entries.push_back(variable.second->empty() ? name : name + "=" + *variable.second);
    }
    return entries;
}

void execStandIn(const std::string& folder, const std::vector<std::string>& env) {
    applyEnvironment(env);
    // Distinct statuses let the parent tell a failed chdir (126) from a failed exec (127).
    if (chdir(folder.c_str()) != 0) _exit(126);
    std::string java = std::string(CORVANTH_STANDIN_BIN) + "/java";
    execl(java.c_str(), "java", "-Xdock:name=t", "-jar", "vrk.jar", "t", static_cast<char*>(nullptr));
    _exit(127);
}

StandInTranscript readStandInTranscript(const std::string& path) {
    StandInTranscript transcript;
    std::ifstream file(path, std::ios::binary);
    // Each record is a kind, one blank and the text; lines without a blank and unknown kinds are
    // skipped, e.g. "cmd foo bar" adds "foo bar" to commands.
    for (std::string record; std::getline(file, record);) {
        std::string::size_type blank = record.find(' ');
        if (blank == std::string::npos) continue;
        std::string kind = record.substr(0, blank);
        std::string text = record.substr(blank + 1);
        if (kind == "arg") transcript.arguments.push_back(text);
        if (kind == "cwd") transcript.workingDirectory = text;
        if (kind == "cmd") transcript.commands.push_back(text);
        // std::stol raises std::invalid_argument when the pid text does not start with a number.
        if (kind == "pid") transcript.backEnd = static_cast<pid_t>(std::stol(text));
    }
    return transcript;
}

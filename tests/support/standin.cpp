#include "standin.h"

#include "standin_env.h"

std::string StandInSession::write(const std::string& name, const std::string& content) {
    return dir.write(name, content);
}

BackEndRun StandInSession::run(const std::vector<std::string>& argv, const std::string& typed,
                               const std::string& script, const std::vector<std::string>& env) {
    // runs only grows, so a second run writes transcript2 and the rest and never reads the first
    // run's files.
    std::string run = std::to_string(++runs);
    StandInFiles files;
    files.home = dir.path();
    files.transcript = dir.file("transcript" + run);
    files.console = dir.file("console" + run);
    files.input = write("typed" + run, typed);
    files.sigterm = dir.file("sigterm" + run);
    // With no script the path stays empty and standInEnvironment unsets the variable.
    if (!script.empty()) files.script = write("script" + run, script);

    ProcessOptions options;
    options.cwd = dir.path();
    options.env = standInEnvironment(files);
    options.env.insert(options.env.end(), env.begin(), env.end());
    options.timeoutSeconds = timeoutSeconds;

    BackEndRun result;
    result.process = runProcess(argv, options);
    StandInTranscript transcript = readStandInTranscript(files.transcript);
    result.arguments = transcript.arguments;
    result.workingDirectory = transcript.workingDirectory;
    result.commands = transcript.commands;
    result.backEnd = transcript.backEnd;
    result.console = ScratchFolder::read(files.console);
    result.terminated = ScratchFolder::read(files.sigterm) == "SIGTERM\n";
    return result;
}

std::vector<std::string> consoleLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    for (std::string::size_type end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    // E.g. "a\nb" gives a and b, while "a\n" gives only a.
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

std::string joinedNotices(const std::string& text) {
    std::string joined;
    for (std::string::size_type at = 0; at < text.size(); at++) {
        // A newline followed by exactly one blank and then a non-blank marks a continued notice:
        // both become one space, so "x\n y" gives "x y", while a newline before two blanks is
        // kept.
        bool continued =
            text[at] == '\n' && at + 2 < text.size() && text[at + 1] == ' ' && text[at + 2] != ' ';
        joined += continued ? ' ' : text[at];
        if (continued) at++;
    }
    return joined;
}

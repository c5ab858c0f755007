// symboliser: names the source location of code addresses in a program.
//
//     symboliser -o PROGRAM ADDRESS...
//
// Writes exactly one line per address, in the order given, of the form
// "name (in module) (file:line)", or "?? ??:0" for an address whose source
// location is unknown. The crash reporter pairs line i with address i, so
// nothing else ever reaches the standard output or the standard error
// stream (which the reporter joins to the output): the work is done by
// binutils' addr2line, whose own messages are discarded.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char* const UNKNOWN_LOCATION = "?? ??:0";

bool isHexAddress(const std::string& text) {
    if (text.size() < 3 || text.compare(0, 2, "0x") != 0) return false;
    for (std::string::size_type i = 2; i < text.size(); i++) {
        char ch = text[i];
        bool hexDigit = (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F');
        if (!hexDigit) return false;
    }
    return true;
}

std::string baseName(const std::string& path) {
    std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Runs addr2line on the program for the addresses and returns its standard
// output: a function line and a location line per address. Its error stream
// goes to /dev/null. "" when it cannot be run.
std::string runAddr2line(const std::string& program, const std::vector<std::string>& addresses) {
    std::vector<std::string> words = {ADDR2LINE, "--functions", "--demangle", "--basenames",
                                      "-e",      program,       "--"};
    words.insert(words.end(), addresses.begin(), addresses.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(&word[0]);
    argv.push_back(nullptr);

    int fds[2];
    if (pipe(fds) != 0) return "";
    pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        return "";
    }
    if (child == 0) {
        int devnull = open("/dev/null", O_WRONLY);
        if (devnull >= 0) dup2(devnull, STDERR_FILENO);
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(fds[1]);
    std::string output;
    char buffer[4096];
    while (true) {
        ssize_t got = read(fds[0], buffer, sizeof buffer);
        if (got > 0) {
            output.append(buffer, static_cast<size_t>(got));
        } else if (got == 0 || errno != EINTR) {
            break;
        }
    }
    close(fds[0]);
    int status;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return output;
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    while (start < text.size()) {
        std::string::size_type end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// addr2line appends " (discriminator N)" to some locations; only file:line
// belongs in the last parenthesised part.
std::string withoutDiscriminator(std::string location) {
    std::string::size_type note = location.find(" (discriminator");
    if (note != std::string::npos) location.erase(note);
    return location;
}

std::string describe(const std::string& function, const std::string& location, const std::string& module) {
    if (location.empty() || location.compare(0, 2, "??") == 0) return UNKNOWN_LOCATION;
    return function + " (in " + module + ") (" + withoutDiscriminator(location) + ")";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || std::strcmp(argv[1], "-o") != 0) {
        std::fprintf(stderr, "usage: symboliser -o PROGRAM ADDRESS...\n");
        return 2;
    }
    std::string program = argv[2];
    std::vector<std::string> results(static_cast<size_t>(argc - 3), UNKNOWN_LOCATION);
    std::vector<std::string> addresses;
    std::vector<size_t> positions;
    for (int i = 3; i < argc; i++) {
        if (!isHexAddress(argv[i])) continue;
        addresses.push_back(argv[i]);
        positions.push_back(static_cast<size_t>(i - 3));
    }
    if (!addresses.empty()) {
        std::vector<std::string> lines = splitLines(runAddr2line(program, addresses));
        for (size_t k = 0; k < positions.size() && 2 * k + 1 < lines.size(); k++) {
            results[positions[k]] = describe(lines[2 * k], lines[2 * k + 1], baseName(program));
        }
    }
    for (const std::string& line : results) std::printf("%s\n", line.c_str());
    return 0;
}

// ReverseFile: asks for the name of a text file until one opens, then prints
// its lines from the last to the first. Its entry sequence, main, is in
// main.cpp.

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "error.h"
#include "filelib.h"
#include "startup.h"
#include "vector.h"

namespace {

bool isDirectory(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Opens the stream on the expanded name; a directory does not count as a
// file that opened, and neither does a name holding a NUL byte: the system
// would read it only up to the NUL, and so open another file.
bool openFile2(std::ifstream& stream, std::string filename) {
    stream.clear();
    std::string path = expandPathname(filename);
    if (path.find('\0') != std::string::npos) {
        stream.setstate(std::ios::failbit);
        return false;
    }
    stream.open(path.c_str());
    if (!stream.fail() && isDirectory(path)) {
        stream.close();
        stream.setstate(std::ios::failbit);
    }
    return !stream.fail();
}

// Reads one typed line into line. Returns "" when a line was read, and
// otherwise why none could be: the end of the input, or the reason of a
// console read that failed (an error line or a malformed event from the back
// end, a back end that has gone, a line too long for the console). The
// stream keeps such an error from a read to itself unless its exception mask
// holds the bad state; then it passes it on.
std::string readTypedLine(std::string& line) {
    const std::string when = " before a file could be opened";
    std::ios::iostate mask = std::cin.exceptions();
    std::cin.exceptions(std::ios::badbit);
    std::string failure;
    try {
        if (!std::getline(std::cin, line)) failure = "the input ended" + when;
    } catch (const ErrorException& ex) {
        failure = "the input failed" + when + ": " + ex.getMessage();
    }
    std::cin.exceptions(mask);
    return failure;
}

// Asks until a file opens and returns its name as typed. When the input
// ends or fails first, says so on the standard error stream and returns ""
// with the stream closed.
std::string promptUserForFile2(std::ifstream& stream, std::string prompt) {
    while (true) {
        std::cout << prompt;
        std::string filename;
        std::string failure = readTypedLine(filename);
        if (!failure.empty()) {
            std::cerr << "ReverseFile: " << failure << std::endl;
            return "";
        }
        openFile2(stream, filename);
        if (!stream.fail()) return filename;
        stream.clear();
        std::cout << "Unable to open that file.  Try again." << std::endl;
        if (prompt.empty()) prompt = "Input file: ";
    }
}

// Appends the stream's lines to lines, up to the end of the stream.
void readEntireFile2(std::istream& stream, Vector<std::string>& lines) {
    std::string line;
    while (std::getline(stream, line)) lines.add(line);
}

}  // namespace

int Main() {
    std::ifstream infile;
    Vector<std::string> lines;
    std::cout << "testing" << std::endl;
    promptUserForFile2(infile, "Input file: ");
    if (!infile.is_open()) return EXIT_FAILURE;
    readEntireFile2(infile, lines);
    infile.close();
    for (int i = lines.size() - 1; i >= 0; i--) {
        std::cout << lines[i] << std::endl;
    }
    return 0;
}

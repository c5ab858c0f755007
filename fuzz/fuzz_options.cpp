// The option-file reader on any file: the input is written as $HOME/.vrk in
// a home folder of the harness's own and read with scanOptions. For every
// line with an "=", getOption of its key gives the last value the file sets
// for that key; the whole of a line without one names no option. A name the
// environment holds gives the environment's value instead.
//
// The option table can't be emptied. After each input a second file sets
// every key the input named to the empty value, which getOption can't tell
// from an absent key, so the next input starts from a table that looks
// empty.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "oracle.h"
#include "private/options.h"
#include "support/text_lines.h"

using namespace corvanth_detail;

namespace {

// A home folder of the harness's own, removed when the process ends.
struct Home {
    std::string folder;
    std::string optionFile;
    Home() {
        char pattern[] = "/tmp/fuzz-options-XXXXXX";
        require(mkdtemp(pattern) != nullptr, "the harness makes a home folder", pattern);
        folder = pattern;
        optionFile = folder + "/.vrk";
        setenv("HOME", pattern, 1);
    }
    ~Home() {
        std::remove(optionFile.c_str());
        rmdir(folder.c_str());
    }
};

const std::string& optionFile() {
    static const Home home;
    return home.optionFile;
}

void readOptionFile(const std::string& text) {
    {
        std::ofstream file(optionFile(), std::ios::binary | std::ios::trunc);
        file << text;
        require(static_cast<bool>(file), "the harness writes the option file", optionFile());
    }
    scanOptions();
}

// What the environment holds under name, or null. A name with a NUL byte
// is no environment name at all.
const char* environmentValue(const std::string& name) {
    if (name.find('\0') != std::string::npos) return nullptr;
    return std::getenv(name.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    readOptionFile(text);

    std::map<std::string, std::string> expected;
    std::vector<std::string> unnamed;
    for (const std::string& line : linesOf(text)) {
        std::size_t equals = line.find('=');
        if (equals == std::string::npos) {
            unnamed.push_back(line);
        } else {
            expected[line.substr(0, equals)] = line.substr(equals + 1);
        }
    }
    std::string blanks;
    for (const auto& entry : expected) blanks += entry.first + "=\n";
    for (const std::string& line : unnamed) expected.emplace(line, "");

    for (const auto& entry : expected) {
        const char* fromEnvironment = environmentValue(entry.first);
        const std::string want = fromEnvironment != nullptr ? fromEnvironment : entry.second;
        const std::string got = getOption(entry.first);
        require(got == want,
                "getOption gives the environment's value, else the file's last one, else nothing",
                entry.first + " -> " + got);
    }
    readOptionFile(blanks);
    return 0;
}

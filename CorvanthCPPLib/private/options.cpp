#include <cstdlib>
#include <fstream>

#include "hashmap.h"
#include "private/backend.h"

// From option name to value, filled once at start-up.
static HashMap<std::string, std::string> optionTable;

void scanOptions() {
    const char* home = std::getenv("HOME");
    if (home == nullptr) return;
    std::ifstream file(std::string(home) + "/.vrk");
    std::string line;
    while (std::getline(file, line)) {
        std::string::size_type equals = line.find('=');
        if (equals == std::string::npos) continue;
        optionTable.put(line.substr(0, equals), line.substr(equals + 1));
    }
}

std::string getOption(std::string name) {
    if (const char* value = std::getenv(name.c_str())) return value;
    return optionTable.get(name);
}

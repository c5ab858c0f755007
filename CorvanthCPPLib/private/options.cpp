#include <cstdlib>
#include <fstream>

#include "hashmap.h"
#include "private/options.h"

namespace corvanth_detail {

namespace {

// From option name to value, filled once at start-up. Made on first use and
// never freed, so the options can be asked for before the library's own
// static initialisers have run, and after its statics are destroyed.
HashMap<std::string, std::string>& optionTable() {
    static HashMap<std::string, std::string>& table = *new HashMap<std::string, std::string>;
    return table;
}

}  // namespace

void scanOptions() {
    const char* home = std::getenv("HOME");
    if (home == nullptr) return;
    std::ifstream file(std::string(home) + "/.vrk");
    std::string line;
    while (std::getline(file, line)) {
        std::string::size_type equals = line.find('=');
        if (equals == std::string::npos) continue;
        optionTable().put(line.substr(0, equals), line.substr(equals + 1));
    }
}

namespace {

// The environment's value for name, or null. A name holding a NUL byte or
// an "=" can't be an environment variable's, yet getenv would answer for a
// part of it: the text up to the NUL, or a variable whose value begins with
// what follows the "=".
const char* environmentValue(const std::string& name) {
    if (name.find_first_of(std::string("=\0", 2)) != std::string::npos) return nullptr;
    return std::getenv(name.c_str());
}

}  // namespace

std::string getOption(std::string name) {
    if (const char* value = environmentValue(name)) return value;
    return optionTable().get(name);
}

}  // namespace corvanth_detail

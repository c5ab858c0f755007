// Asks for names until an empty line, then greets each one.
#include <iostream>
#include <string>

#include "startup.h"
#include "strlib.h"
#include "vector.h"

int Main() {
    Vector<std::string> names;
    std::string name;
    std::cout << "Names, one a line, then an empty line:" << std::endl;
    while (std::getline(std::cin, name) && !name.empty()) {
        names.add(toUpperCase(name));
    }
    for (const std::string& each : names) {
        std::cout << "Hello, " << each << "!" << std::endl;
    }
    return 0;
}

int main(int argc, char** argv) {
    return startupMain(argc, argv);
}

// A beginner's program whose own names are names the library could have
// used for its insides. It must link, and each call must reach the
// program's own definition, not one of the library's.
#include <iostream>
#include <string>

#include "startup.h"

std::string getOption(std::string name) {
    return "own getOption " + name;
}

int getStatus() {
    return 7;
}

void putPipe(std::string line) {
    std::cout << "own putPipe " << line << std::endl;
}

int eventQueue = 3;

class CommandLine {
public:
    explicit CommandLine(std::string text) : text(text) {}
    std::string str() const { return "[" + text + "]"; }

private:
    std::string text;
};

int Main() {
    std::cout << getOption("CPPFONT") << std::endl;
    std::cout << "own getStatus " << getStatus() << std::endl;
    putPipe("hello");
    std::cout << "own eventQueue " << eventQueue << std::endl;
    std::cout << CommandLine("hello").str() << std::endl;
    return 0;
}

int main(int argc, char** argv) {
    return startupMain(argc, argv);
}

// ReverseFile written on std types alone, the reference for the plain-mode
// benchmark: the same greeting and prompt, the lines read with getline into
// a std::vector<std::string> and printed from the last to the first, each
// with endl.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

int main() {
    std::cout << "testing" << std::endl;
    std::ifstream infile;
    std::string prompt = "Input file: ";
    while (true) {
        std::cout << prompt;
        std::string filename;
        if (!std::getline(std::cin, filename)) return EXIT_FAILURE;
        infile.open(filename);
        if (infile) break;
        infile.clear();
        std::cout << "Unable to open that file.  Try again." << std::endl;
    }
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(infile, line)) lines.push_back(line);
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) std::cout << *it << std::endl;
    return 0;
}

// A shell script that takes the symboliser's place for as long as the object
// lives, in a fresh temporary folder whose name holds blanks and quotes. The
// script is started as the real tool is: SCRIPT -o PROGRAM ADDRESS...
#ifndef CORVANTH_TESTS_SCRIPTED_SYMBOLISER_H
#define CORVANTH_TESTS_SCRIPTED_SYMBOLISER_H

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

#include "private/symboliser.h"

class ScriptedSymboliser {
public:
    explicit ScriptedSymboliser(const std::string& body) : realTool(stacktrace::getSymboliserPath()) {
        char pattern[] = "/tmp/symboliser-XXXXXX";
        if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
        root = pattern;
        folder = root + "/scripted tool's \"folder\"";
        if (mkdir(folder.c_str(), 0700) != 0) throw std::runtime_error("mkdir failed");
        std::string script = folder + "/symbolise";
        std::ofstream(script) << "#!/bin/sh\n" << body << "\n";
        chmod(script.c_str(), 0700);
        stacktrace::setSymboliserPath(script);
    }

    ~ScriptedSymboliser() {
        stacktrace::setSymboliserPath(realTool);
        std::string command = "rm -rf '" + root + "'";
        if (std::system(command.c_str()) != 0) {
            // A leftover folder in /tmp harms no later test.
        }
    }

    ScriptedSymboliser(const ScriptedSymboliser&) = delete;
    ScriptedSymboliser& operator=(const ScriptedSymboliser&) = delete;

    // A folder for the script's own files.
    std::string folder;

private:
    std::string realTool;
    std::string root;
};

#endif

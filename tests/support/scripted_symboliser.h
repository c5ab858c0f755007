// A shell script that takes the symboliser's place for as long as the object
// lives, in a fresh temporary folder whose name holds blanks and quotes. The
// script is started as the real tool is: SCRIPT -o PROGRAM ADDRESS...
#ifndef CORVANTH_TESTS_SCRIPTED_SYMBOLISER_H
#define CORVANTH_TESTS_SCRIPTED_SYMBOLISER_H

#include <sys/stat.h>

#include <fstream>
#include <stdexcept>
#include <string>

#include "private/symboliser.h"
#include "scratch_folder.h"

class ScriptedSymboliser {
public:
    explicit ScriptedSymboliser(const std::string& body)
        : root("symboliser"), realTool(stacktrace::getSymboliserPath()) {
        if (mkdir(folder().c_str(), 0700) != 0) throw std::runtime_error("mkdir failed");
        std::string script = folder() + "/symbolise";
        std::ofstream(script) << "#!/bin/sh\n" << body << "\n";
        chmod(script.c_str(), 0700);
        stacktrace::setSymboliserPath(script);
    }

    ~ScriptedSymboliser() { stacktrace::setSymboliserPath(realTool); }

    ScriptedSymboliser(const ScriptedSymboliser&) = delete;
    ScriptedSymboliser& operator=(const ScriptedSymboliser&) = delete;

    // A folder for the script's own files.
    std::string folder() const { return root.file("scripted tool's \"folder\""); }

private:
    ScratchFolder root;
    std::string realTool;
};

#endif

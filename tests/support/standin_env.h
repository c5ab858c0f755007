// The environment that runs a program against the stand-in back end, and the
// transcript in which the stand-in records what it received. One place for
// both, for the tests that run programs, the tests that start the stand-in
// from a child of their own, and the benchmarks.
#ifndef CORVANTH_TESTS_STANDIN_ENV_H
#define CORVANTH_TESTS_STANDIN_ENV_H

#include <sys/types.h>

#include <string>
#include <vector>

#include "scratch_folder.h"

// Where one run of the stand-in keeps its files; an empty path leaves that
// file out (the stand-in then uses its default: no transcript, the terminal
// for the console, no script, SIGTERM not recorded, pictures in the folder
// corvanth-windows where it runs).
struct StandInFiles {
    std::string home;        // HOME; the option file is looked for there
    std::string transcript;  // what the stand-in received
    std::string console;     // the text its console window shows
    std::string input;       // the lines typed into its console
    std::string sigterm;     // gets "SIGTERM" when the stand-in is ended by it
    std::string script;      // its reply script
    std::string pictures;    // the folder of its window pictures
};

// The environment entries of a run against whatever back end lies in folder,
// "NAME=value" to set and "NAME" alone to unset (as ProcessOptions::env takes
// them): folder first on PATH, HOME, and NOCONSOLE, JBETRACE and CPPFONT
// unset so that the caller's own settings can't change the run.
std::vector<std::string> backEndEnvironment(const std::string& folder, const std::string& home);

// The files of a stand-in that a test runs by itself, with no program, all
// in folder: HOME, its console ("console"), no typed lines ("typed", empty),
// its script when one is given ("script"), and its pictures ("pictures").
StandInFiles loneStandInFiles(const ScratchFolder& folder, const std::string& script);

// The entries of a run against the stand-in: backEndEnvironment with the
// stand-in's folder and files.home, and each file's variable.
std::vector<std::string> standInEnvironment(const StandInFiles& files);

// Runs the stand-in, as the library launches it for the program "t", in
// place of this process, a child whose standard streams are set: enters
// folder and applies env (as standInEnvironment makes it) first. Ends the
// child with status 126 or 127 when it can't.
[[noreturn]] void execStandIn(const std::string& folder, const std::vector<std::string>& env);

// What the stand-in recorded in its transcript file.
struct StandInTranscript {
    std::vector<std::string> arguments;  // the launcher's arguments, "java" first
    std::string workingDirectory;        // where the back end was started
    std::vector<std::string> commands;   // the command lines it received
    pid_t backEnd = 0;                   // its process id; 0 if it never ran
};

// Reads a transcript file; a missing file gives an empty transcript.
StandInTranscript readStandInTranscript(const std::string& path);

#endif

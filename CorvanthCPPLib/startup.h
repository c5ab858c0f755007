// Program start-up. The program's entry point main hands over to startupMain,
// which records the command line, names the program, and runs the program's
// Main either on the plain standard streams (NOCONSOLE beginning with "t")
// or inside the back end's console window.
#ifndef CORVANTH_STARTUP_H
#define CORVANTH_STARTUP_H

#include <streambuf>

// The program's own work, defined by the program.
int Main();

// What main saves and stores; see the exercise's main.
extern int _mainFlags;
extern std::streambuf* savein;
extern std::streambuf* saveout;
extern std::streambuf* saveerr;
extern int argcMain;
extern char** argvMain;

// Records the arguments, names the program, chooses the plain or the
// console mode, and returns Main's result.
int startupMain(int argc, char** argv);

// Records the arguments and runs Main on the plain streams; an escaping
// ErrorException is reported on the standard error stream and gives 1.
int mainWrapper(int argc, char** argv);

// The argument count and strings given to start-up; 0 and null before it.
int getArgumentCount();
char** getArguments();

#endif

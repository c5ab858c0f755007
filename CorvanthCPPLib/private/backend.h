// The platform unit's link to the back end, as the library's own units
// (start-up, console, events) use it. Programs do not include this header.
#ifndef CORVANTH_PRIVATE_BACKEND_H
#define CORVANTH_PRIVATE_BACKEND_H

#include <string>

// Sets the program's name, which the back end shows for its windows.
void setProgramName(std::string name);

// Reads the option file $HOME/.vrk into the option table.
void scanOptions();

// Starts the back-end process (java -jar vrk.jar, found on the search path)
// and connects the two pipes to it; JBETRACE beginning with "t" or "T" turns
// tracing on. Raises "initPipe: Could not create a pipe to the back end: "
// or "initPipe: Could not start the back end: " with the system's reason.
// When the launcher can't be run, the child says "Could not exec vrk.jar"
// on the standard error stream and ends; the first read then raises.
void initPipe();

// The value of an option: the environment variable of that name when it is
// set (even to ""), else the option file's value, else "". A name holding
// a NUL byte or an "=" is no environment name and is looked up in the file
// only.
std::string getOption(std::string name);

// The console defaults: font Monospaced-12, size 650 by 500, exit on close.
void setConsoleProperties();

#endif

// A console program for the end-to-end tests: it runs in console mode
// against the stand-in back end and does what its first argument names.
//   buffers  writes the console buffer cases to the standard streams;
//   echo     reads typed lines until the input ends, printing each one in
//            brackets with its length, each error raised by a read, and
//            every event that came meanwhile;
//   wait N   waits for N events and prints each one;
//   dialogs  shows an open dialog at "~" and a save dialog with the usual
//            settings, and prints each reply in brackets;
//   lines N HOW  prints N numbered lines and one line on the standard error
//            stream, then ends as HOW says: "return" from Main, "exit"
//            through exit(0) in the middle of Main, or "crash" by an
//            uncaught error with the crash reporter on;
//   settings changes every console setting, then says so;
//   printf   writes one line with printf and one to the standard output
//            stream;
//   fork     makes a copy of itself that ends at once through exit, then
//            reads a typed line and prints it in brackets.
// It starts through the exercise's own main (ReverseFile/main.cpp).
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>

#include "console.h"
#include "error.h"
#include "filelib.h"
#include "gevents.h"
#include "startup.h"

namespace {

// Prints the valid events queued so far; an empty one ends the list.
void printQueuedEvents() {
    for (GEvent event = getNextEvent(0); event.isValid(); event = getNextEvent(0)) {
        std::cout << "event " << event.toString() << std::endl;
    }
}

int buffers() {
    std::cout << "a\nb" << std::flush;
    std::cout << std::endl;
    std::cerr << "ab";
    std::cout << std::string(1500, 'x') << std::flush;
    std::cout << "ends in \\" << std::flush;
    std::cout << "\"quoted\"\ttab \xC3\xA9" << std::endl;
    return 0;
}

int echo() {
    std::cin.exceptions(std::ios::badbit);
    while (true) {
        std::string line;
        try {
            if (!std::getline(std::cin, line)) break;
            std::cout << "[" << line << "] " << line.size() << std::endl;
        } catch (const ErrorException& ex) {
            std::cin.clear();
            std::cout << "error " << ex.getMessage() << std::endl;
        }
        printQueuedEvents();
    }
    std::cout << "end of input" << std::endl;
    return 0;
}

int wait(int count) {
    for (int i = 0; i < count; i++) {
        GEvent event = waitForEvent(0);
        std::cout << "event " << event.toString() << std::endl;
    }
    return 0;
}

int dialogs() {
    std::cout << "[" << openFileDialog("Pick \"one\"", "~", "*.txt") << "]" << std::endl;
    std::cout << "[" << saveFileDialog() << "]" << std::endl;
    return 0;
}

int lines(int count, const std::string& how) {
    if (how == "crash") setConsolePrintExceptions(true);
    for (int i = 0; i < count; i++) std::cout << "line " << i << std::endl;
    std::cerr << "warning: nearly done" << std::endl;
    std::cout << "last words without a line end";
    if (how == "exit") std::exit(0);
    if (how == "crash") error("the end");
    return 0;
}

int settings() {
    clearConsole();
    setConsoleFont("Courier-14");
    setConsoleLocation(10, 20);
    setConsoleSize(640, 480);
    std::cout << "settings done" << std::endl;
    return 0;
}

int printfAndStream() {
    std::printf("from printf\n");
    std::fflush(stdout);
    std::cout << "from the stream" << std::endl;
    return 0;
}

int forkAndRead() {
    pid_t copy = fork();
    if (copy == 0) std::exit(0);
    std::string line;
    std::getline(std::cin, line);
    std::cout << "[" << line << "]" << std::endl;
    waitpid(copy, nullptr, 0);
    return 0;
}

}  // namespace

int Main() {
    char** arguments = getArguments();
    std::string scenario = getArgumentCount() > 1 ? arguments[1] : "";
    if (scenario == "buffers") return buffers();
    if (scenario == "echo") return echo();
    if (scenario == "wait" && getArgumentCount() > 2) return wait(std::stoi(arguments[2]));
    if (scenario == "dialogs") return dialogs();
    if (scenario == "lines" && getArgumentCount() > 3) return lines(std::stoi(arguments[2]), arguments[3]);
    if (scenario == "settings") return settings();
    if (scenario == "printf") return printfAndStream();
    if (scenario == "fork") return forkAndRead();
    std::cerr << "console_probe: unknown scenario" << std::endl;
    return 2;
}

// The package checks' second program. With no argument it prints a line that
// needs the system's <error.h> and the library's "error.h" side by side; with
// "crash" its Main raises an error that nothing catches, and the crash report
// must name this file and the line that raised it.
#include <error.h>

#include <iostream>
#include <string>

#include "console.h"
#include "error.h"
#include "startup.h"
#include "strlib.h"

int Main() {
    if (getArgumentCount() > 1 && std::string(getArguments()[1]) == "crash") {
        setConsolePrintExceptions(true);
        error("raised on purpose");  // the line the crash report names
    }
    std::cout << "system error count " << integerToString(int(error_message_count)) << std::endl;
    return 0;
}

int main(int argc, char** argv) {
    return startupMain(argc, argv);
}

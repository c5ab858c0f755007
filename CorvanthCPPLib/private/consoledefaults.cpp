/*
 * Applies the console's start-up defaults: its font, its window size and exit on close.
 */
#include "private/consoledefaults.h"

#include "console.h"
#include "strlib.h"

namespace corvanth_detail {

void setConsoleProperties() {
    setConsoleFont("Monospaced-" + integerToString(12));
    setConsoleSize(650, 500);
    setConsoleExitProgramOnClose(true);
}

}  // namespace corvanth_detail

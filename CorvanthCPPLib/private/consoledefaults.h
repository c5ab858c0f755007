// The console settings that start-up applies before the program runs.
// Programs do not include this header.
#ifndef CORVANTH_PRIVATE_CONSOLEDEFAULTS_H
#define CORVANTH_PRIVATE_CONSOLEDEFAULTS_H

namespace corvanth_detail {

// The console defaults: font Monospaced-12, size 650 by 500, exit on close.
void setConsoleProperties();

}  // namespace corvanth_detail

#endif

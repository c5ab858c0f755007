// A program that switches the crash reporter on from its own static
// initialiser, which runs before any of the library's own, and then
// dereferences a null pointer in Main.
#include <iostream>

#include "console.h"

namespace {

const bool reporterOn = [] {
    setConsolePrintExceptions(true);
    return true;
}();

__attribute__((noinline)) void dereferenceNull() {
    volatile int* volatile pointer = nullptr;
    *pointer = 1;
}

}  // namespace

int Main() {
    std::cout << (reporterOn ? "reporter on" : "reporter off") << std::endl;
    dereferenceNull();
    return 0;
}

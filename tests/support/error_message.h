// The message of the ErrorException that a piece of test code raises.
#ifndef CORVANTH_TESTS_ERROR_MESSAGE_H
#define CORVANTH_TESTS_ERROR_MESSAGE_H

#include <string>

#include "error.h"

// Runs body and returns the message of the ErrorException it raises, or
// "(no error)" when it raises none.
template <typename Body>
std::string errorMessageOf(Body body) {
    try {
        body();
    } catch (const ErrorException& ex) {
        return ex.getMessage();
    }
    return "(no error)";
}

#endif

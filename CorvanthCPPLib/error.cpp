/*
 * Builds the exception thrown by error(), keeping the bare message apart from the prefixed what()
 * text.
 */
#include "error.h"

#include <utility>

// whatText reads msg, so msg must stay declared first.
ErrorException::ErrorException(std::string message) : msg(std::move(message)), whatText("Error: " + msg) {}

ErrorException::~ErrorException() noexcept = default;

const char* ErrorException::what() const noexcept {
    return whatText.c_str();
}

std::string ErrorException::getMessage() const {
    return msg;
}

void error(std::string message) {
    throw ErrorException(std::move(message));
}

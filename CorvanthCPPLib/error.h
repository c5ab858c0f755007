// The library's one failure path. Library code that meets misuse or bad
// input its caller cannot handle calls error(message), which throws an
// ErrorException carrying the message. Nothing in the library catches it
// except the program entry point.
#ifndef CORVANTH_ERROR_H
#define CORVANTH_ERROR_H

#include <exception>
#include <string>

class ErrorException : public std::exception {
public:
    // Stores the message unchanged.
    explicit ErrorException(std::string message);
    ErrorException(const ErrorException& other) = default;
    virtual ~ErrorException() noexcept;

    // "Error: " followed by the message. The text is built once, so the
    // pointer stays valid and unchanged for the whole life of the exception.
    const char* what() const noexcept override;

    // A copy of the message given to the constructor.
    virtual std::string getMessage() const;

private:
    std::string msg;
    std::string whatText;
};

// Throws an ErrorException carrying the message exactly as given.
[[noreturn]] void error(std::string message);

#endif

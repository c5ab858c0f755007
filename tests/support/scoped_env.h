// Changing the environment of the test process: one variable for the life of
// an object, or a list of entries for good (in a child about to run a
// program).
#ifndef CORVANTH_TESTS_SCOPED_ENV_H
#define CORVANTH_TESTS_SCOPED_ENV_H

#include <stdlib.h>

#include <string>
#include <vector>

// Sets or unsets one environment variable for the life of the object and
// puts back what was there before.
class ScopedEnv {
public:
    // value null unsets the variable.
    ScopedEnv(const std::string& variable, const char* value) : name(variable) {
        if (const char* old = getenv(name.c_str())) {
            saved = old;
            wasSet = true;
        }
        set(value);
    }
    ScopedEnv(const std::string& variable, const std::string& value) : ScopedEnv(variable, value.c_str()) {}

    ~ScopedEnv() { set(wasSet ? saved.c_str() : nullptr); }

    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name;
    std::string saved;
    bool wasSet = false;

    void set(const char* value) {
        if (value == nullptr) {
            unsetenv(name.c_str());
        } else {
            setenv(name.c_str(), value, 1);
        }
    }
};

// Applies entries in order: "NAME=value" sets a variable, "NAME" alone
// unsets it.
inline void applyEnvironment(const std::vector<std::string>& entries) {
    for (const std::string& entry : entries) {
        std::string::size_type equals = entry.find('=');
        if (equals == std::string::npos) {
            unsetenv(entry.c_str());
        } else {
            setenv(entry.substr(0, equals).c_str(), entry.c_str() + equals + 1, 1);
        }
    }
}

#endif

// The quoted-string reader on any input, and the writer's promise: every
// byte string written with quotes reads back unchanged and leaves the input
// right after the closing quote.
#include <cstddef>
#include <cstdlib>
#include <sstream>
#include <string>

#include "error.h"
#include "strlib.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    std::istringstream anyInput(bytes);
    std::string text;
    try {
        while (anyInput.good()) {
            readQuotedString(anyInput, text);
            anyInput.get();  // the delimiter after an unquoted string
        }
    } catch (const ErrorException&) {
        // Unterminated strings are reported, never read past.
    }

    std::ostringstream written;
    writeQuotedString(written, bytes, true);
    std::istringstream back(written.str() + ",");
    std::string decoded;
    readQuotedString(back, decoded);
    if (decoded != bytes || back.get() != ',') std::abort();
    return 0;
}

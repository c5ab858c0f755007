// Linked into a test program with -Wl,--wrap=close: every close that the
// program and the library make goes through here, and one that names no
// descriptor (a second close of a link's end, say) is said on the standard
// error stream, where the tests of the program's end see it.
#include <unistd.h>

extern "C" int __real_close(int fd);
extern "C" int __wrap_close(int fd);

extern "C" int __wrap_close(int fd) {
    if (fd < 0) {
        static const char message[] = "close of no descriptor\n";
        if (write(STDERR_FILENO, message, sizeof message - 1) < 0) {
            // The test finds the line missing.
        }
    }
    return __real_close(fd);
}

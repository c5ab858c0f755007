#include "replacefile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

// A new file at path, opened for writing; made only where nothing is, so
// that a link there is never followed. -1 when it can't be made.
int makeNew(const std::string& path) {
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = open(path.c_str(), flags, 0644);
    if (fd < 0 && errno == EEXIST && unlink(path.c_str()) == 0) fd = open(path.c_str(), flags, 0644);
    return fd;
}

bool writeAll(int fd, const std::string& content) {
    std::size_t written = 0;
    while (written < content.size()) {
        ssize_t wrote = write(fd, content.data() + written, content.size() - written);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        written += static_cast<std::size_t>(wrote);
    }
    return true;
}

}  // namespace

bool replaceFile(const std::string& path, const std::string& content) {
    std::string partial = path + ".partial";
    int fd = makeNew(partial);
    if (fd < 0) return false;
    bool written = writeAll(fd, content);
    written = close(fd) == 0 && written;
    if (!written || std::rename(partial.c_str(), path.c_str()) != 0) {
        unlink(partial.c_str());
        return false;
    }
    return true;
}

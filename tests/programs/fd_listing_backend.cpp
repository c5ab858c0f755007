// A fake back end, built as an executable named java in a folder of its
// own, that writes the descriptors it holds when it starts, one number a
// line in order, to the file "descriptors" in its working folder, then reads
// its input to the end and ends with status 0. It answers nothing.
//
// Run as "java --descriptors-to FILE", as a program's own child would run
// it, it writes instead what each of its descriptors above the standard
// streams' is (its link in /proc/self/fd, such as "pipe:[1234]"), one a
// line in the descriptors' order, to FILE, and ends.
#include <dirent.h>
#include <limits.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <string>

namespace {

std::set<int> heldDescriptors() {
    std::set<int> held;
    DIR* listing = opendir("/proc/self/fd");
    if (listing == nullptr) std::exit(1);
    int own = dirfd(listing);
    while (dirent* entry = readdir(listing)) {
        if (entry->d_name[0] == '.') continue;
        int fd = std::atoi(entry->d_name);
        if (fd != own) held.insert(fd);
    }
    closedir(listing);
    return held;
}

std::string whatItIs(int fd) {
    char target[PATH_MAX];
    std::string link = "/proc/self/fd/" + std::to_string(fd);
    ssize_t length = readlink(link.c_str(), target, sizeof target);
    return length < 0 ? "?" : std::string(target, static_cast<std::size_t>(length));
}

}  // namespace

int main(int argc, char** argv) {
    std::set<int> held = heldDescriptors();
    if (argc == 3 && std::strcmp(argv[1], "--descriptors-to") == 0) {
        std::ofstream out(argv[2]);
        for (int fd : held) {
            if (fd > STDERR_FILENO) out << whatItIs(fd) << '\n';
        }
        return 0;
    }
    std::ofstream out("descriptors");
    for (int fd : held) out << fd << '\n';
    out.close();
    char block[4096];
    while (read(STDIN_FILENO, block, sizeof block) > 0) {
    }
    return 0;
}

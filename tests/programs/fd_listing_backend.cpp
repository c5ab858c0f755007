// A fake back end, built as an executable named java in a folder of its
// own, that writes the descriptors it holds when it starts, one number a
// line in order, to the file "descriptors" in its working folder, then reads
// its input to the end and ends with status 0. It answers nothing.
#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <set>

int main() {
    std::set<int> held;
    DIR* listing = opendir("/proc/self/fd");
    if (listing == nullptr) return 1;
    int own = dirfd(listing);
    while (dirent* entry = readdir(listing)) {
        if (entry->d_name[0] == '.') continue;
        int fd = std::atoi(entry->d_name);
        if (fd != own) held.insert(fd);
    }
    closedir(listing);
    std::ofstream out("descriptors");
    for (int fd : held) out << fd << '\n';
    out.close();
    char block[4096];
    while (read(STDIN_FILENO, block, sizeof block) > 0) {
    }
    return 0;
}

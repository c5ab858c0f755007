/*
 * Makes two pipes and gives the library one end of each through connectLink: the library reads
 * replies from toLibrary[0] and writes commands to fromLibrary[1], while the test writes with
 * reply and reads with sent. sent keeps any unfinished line in partial until a later call
 * completes it. Each close method marks its descriptor -1, which the destructor and sent then
 * skip.
 */
#include "linkpipes.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>

#include "private/link.h"

using namespace corvanth_detail;

LinkPipes::LinkPipes() {
    if (pipe(toLibrary) != 0 || pipe(fromLibrary) != 0) throw std::runtime_error("pipe failed");
    // Non-blocking, so sent drains what is already buffered and returns instead of waiting for a
    // command that may never come.
    fcntl(fromLibrary[0], F_SETFL, O_NONBLOCK);
    connectLink(toLibrary[0], fromLibrary[1]);
}

LinkPipes::~LinkPipes() {
    disconnectLink();
    for (int fd : {toLibrary[0], toLibrary[1], fromLibrary[0], fromLibrary[1]}) {
        if (fd >= 0) close(fd);
    }
}

void LinkPipes::reply(const std::string& text) {
    std::string::size_type done = 0;
    while (done < text.size()) {
        ssize_t n = write(toLibrary[1], text.data() + done, text.size() - done);
        // After closeReplies the descriptor is -1, so write fails and this raises.
        if (n <= 0) throw std::runtime_error("reply write failed");
        done += static_cast<std::string::size_type>(n);
    }
}

std::vector<std::string> LinkPipes::sent() {
    char buffer[65536];
    ssize_t n;
    // Draining stops when read returns 0 (no writer) or -1 (nothing more buffered), and at once on
    // a command end already closed.
    while (fromLibrary[0] >= 0 && (n = read(fromLibrary[0], buffer, sizeof buffer)) > 0)
        partial.append(buffer, n);
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    for (std::string::size_type end; (end = partial.find('\n', start)) != std::string::npos;
         start = end + 1) {
        lines.push_back(partial.substr(start, end - start));
    }
    // Keeps only the text after the last newline; e.g. "a\nb\nc" returns a and b and leaves "c"
    // for the next call.
    partial.erase(0, start);
    recordSent(lines);
    return lines;
}

// The stand-in's cross-check gathers every line the command tests see sent.
void LinkPipes::recordSent(const std::vector<std::string>& lines) {
    const char* path = std::getenv(SENT_LINES_VARIABLE);
    if (path == nullptr || lines.empty()) return;
    std::ofstream record(path, std::ios::app | std::ios::binary);
    for (const std::string& line : lines) record << line << '\n';
}

void LinkPipes::closeReplies() {
    close(toLibrary[1]);
    toLibrary[1] = -1;
}

void LinkPipes::closeCommands() {
    close(fromLibrary[0]);
    fromLibrary[0] = -1;
}

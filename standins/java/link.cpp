#include "link.h"

#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

// Room for one read of commands: a full pipe at once.
const std::size_t READ_SIZE = 1 << 16;

bool ready(const std::vector<pollfd>& fds, int fd, short events) {
    for (const pollfd& entry : fds) {
        if (entry.fd == fd && (entry.revents & (events | POLLERR | POLLHUP | POLLNVAL)) != 0) return true;
    }
    return false;
}

}  // namespace

ProgramLink::ProgramLink(int in, int out) : input(in), output(out) {}

// Each byte is looked at once: a line that comes in many reads is not
// searched from its start again after each of them.
std::string::size_type ProgramLink::lineEnd() const {
    std::string::size_type end = received.find('\n', std::max(taken, scanned));
    scanned = end == std::string::npos ? received.size() : end;
    return end;
}

bool ProgramLink::takeCommand(std::string& line) {
    std::string::size_type end = lineEnd();
    if (end == std::string::npos) {
        if (!inputClosed || taken == received.size()) return false;
        end = received.size();
    }
    line.assign(received, taken, end - taken);
    taken = end < received.size() ? end + 1 : end;
    // What has been taken goes once it is most of what is kept.
    if (taken == received.size()) {
        forgetReceived();
    } else if (taken > READ_SIZE && taken > received.size() / 2) {
        received.erase(0, taken);
        scanned = scanned > taken ? scanned - taken : 0;
        taken = 0;
    }
    return true;
}

bool ProgramLink::commandWaiting() const {
    return lineEnd() != std::string::npos;
}

bool ProgramLink::inputEnded() const {
    return inputClosed && taken == received.size();
}

void ProgramLink::send(const std::string& bytes) {
    if (outputGone) return;
    waiting += bytes;
    writeSome();
}

void ProgramLink::closeOutput() {
    closeWhenDone = true;
    writeSome();
}

void ProgramLink::watch(std::vector<pollfd>& fds) const {
    if (!inputClosed) fds.push_back({input, POLLIN, 0});
    if (!outputGone && written < waiting.size()) fds.push_back({output, POLLOUT, 0});
}

void ProgramLink::serve(const std::vector<pollfd>& fds) {
    if (!inputClosed && ready(fds, input, POLLIN)) readSome();
    if (ready(fds, output, POLLOUT)) writeSome();
}

void ProgramLink::drain() {
    while (!outputGone && written < waiting.size()) {
        std::vector<pollfd> fds;
        watch(fds);
        if (poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) return;
        serve(fds);
        // Commands that come now are never answered; they are read only so
        // that the program can go on writing them.
        if (received.size() > READ_SIZE) forgetReceived();
    }
}

void ProgramLink::forgetReceived() {
    received.clear();
    taken = 0;
    scanned = 0;
}

void ProgramLink::readSome() {
    std::string::size_type before = received.size();
    received.resize(before + READ_SIZE);
    ssize_t count = read(input, &received[before], READ_SIZE);
    received.resize(before + (count > 0 ? static_cast<std::size_t>(count) : 0));
    if (count == 0 || (count < 0 && errno != EINTR && errno != EAGAIN)) inputClosed = true;
}

// Writes only as much as the pipe takes at once: a pipe that polls as
// writable takes PIPE_BUF bytes without blocking.
void ProgramLink::writeSome() {
    while (!outputGone && written < waiting.size()) {
        pollfd out = {output, POLLOUT, 0};
        if (poll(&out, 1, 0) <= 0) break;
        if ((out.revents & POLLOUT) == 0) {
            outputGone = true;
            break;
        }
        std::size_t chunk = std::min<std::size_t>(waiting.size() - written, PIPE_BUF);
        ssize_t count = write(output, waiting.data() + written, chunk);
        if (count < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            outputGone = true;
            break;
        }
        written += static_cast<std::size_t>(count);
    }
    if (written == waiting.size() || outputGone) {
        waiting.clear();
        written = 0;
    } else if (written > READ_SIZE && written > waiting.size() / 2) {
        waiting.erase(0, written);
        written = 0;
    }
    if (closeWhenDone && (waiting.empty() || outputGone)) finishOutput();
}

void ProgramLink::finishOutput() {
    if (output >= 0) close(output);
    output = -1;
    outputGone = true;
    closeWhenDone = false;
}

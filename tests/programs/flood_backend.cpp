// A fake back end, built as an executable named java, that floods the
// program with events: on its cue it writes a burst of "windowClosed" lines
// for the program's window before it reads anything more, the way a user
// closing windows in a hurry would, while the program may be writing
// commands of its own. It answers the few commands that wait for a reply
// and records every command line it receives.
//
// Settings, from the environment:
//   FLOOD_CUE         the head of the command after which the burst comes:
//                     "GWindow.create" (after its reply, while the program
//                     goes on writing) or "GEvent.waitForEvent" (in place
//                     of its reply, which follows the burst);
//   FLOOD_EVENTS      how many event lines the burst holds;
//   FLOOD_TRANSCRIPT  the file that gets the command lines received, one a
//                     line, written when the program has closed the link.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "support/text_lines.h"

namespace {

std::string setting(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? "" : value;
}

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

void writeBurst(const std::string& window, long count) {
    for (long i = 0; i < count; i++) {
        std::cout << "event:windowClosed(\"" << window << "\", " << i << ".5)\n";
    }
}

}  // namespace

int main() {
    std::ios::sync_with_stdio(false);
    const std::string cue = setting("FLOOD_CUE");
    const long events = std::atol(setting("FLOOD_EVENTS").c_str());
    std::vector<std::string> received;
    std::string window;
    std::string command;
    bool flooded = false;
    while (std::getline(std::cin, command)) {
        received.push_back(command);
        bool onCue = !flooded && startsWith(command, cue);
        if (startsWith(command, "GWindow.create(")) {
            window = firstQuoted(command);
            std::cout << "result:ok\n";
        }
        if (onCue) {
            writeBurst(window, events);
            flooded = true;
        }
        if (startsWith(command, "GEvent.")) std::cout << "result:___jbe___ack___\n";
        std::cout.flush();
    }
    std::ofstream transcript(setting("FLOOD_TRANSCRIPT"));
    for (const std::string& line : received) transcript << line << '\n';
    return 0;
}

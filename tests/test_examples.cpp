// The example programs, each run against the stand-in back end with its
// script, as a user at the window would drive it.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "support/standin.h"

namespace {

std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

TEST(Examples, GreeterGreetsTheNameOnceTheUserSaysYes) {
    StandInSession session;
    session.setTimeout(30);
    BackEndRun run = session.run({GREETER_PATH}, "", readFile(GREETER_SCRIPT));
    EXPECT_EQ(run.process.exitCode, 0) << run.process.err;
    EXPECT_EQ(run.console,
              "Type a name in the field, then click OK.\n"
              "Not greeting Ada.\n"
              "The field is empty.\n"
              "Hello, Grace Hopper!\n");
    int confirmations = 0;
    for (const std::string& command : run.commands) {
        if (command.compare(0, 30, "GOptionPane.showConfirmDialog(") == 0) confirmations++;
    }
    EXPECT_EQ(confirmations, 2);
}

}  // namespace

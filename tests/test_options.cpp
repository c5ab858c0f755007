#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "private/options.h"

using namespace std::string_literals;

namespace {

// A home folder of the test's own holding the option file.
class Options : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/options-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        home = pattern;
        const char* old = std::getenv("HOME");
        hadHome = old != nullptr;
        if (hadHome) oldHome = old;
        setenv("HOME", home.c_str(), 1);
    }
    void TearDown() override {
        if (hadHome) {
            setenv("HOME", oldHome.c_str(), 1);
        } else {
            unsetenv("HOME");
        }
        ASSERT_EQ(std::system(("rm -rf '" + home + "'").c_str()), 0);
    }
    void writeOptions(const std::string& text) {
        std::ofstream(home + "/.vrk", std::ios::binary) << text;
    }

    std::string home;
    std::string oldHome;
    bool hadHome = false;
};

}  // namespace

TEST_F(Options, LinesSplitAtTheirFirstEqualsSignAndAreNotTrimmed) {
    writeOptions("OPT_FONT=Courier-14\nno equals sign\n\nOPT_FONT=Monaco-10\nOPT_A=b=c\n=x\nOPT_K=\n OPT_S = v \r\n");
    scanOptions();
    struct Case {
        const char* name;
        const char* value;
    };
    const Case cases[] = {
        {"OPT_FONT", "Monaco-10"}, {"OPT_A", "b=c"},  {"", "x"},
        {"OPT_K", ""},             {" OPT_S ", " v \r"}, {"OPT_S", ""},
        {"no equals sign", ""},    {"OPT_NONE", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(getOption(c.name), c.value) << c.name;
    }
}

TEST_F(Options, TheEnvironmentWinsEvenWhenEmpty) {
    writeOptions("OPT_ENV=from file\nOPT_FILE=file only\n");
    scanOptions();
    setenv("OPT_ENV", "", 1);
    EXPECT_EQ(getOption("OPT_ENV"), "");
    setenv("OPT_ENV", "from environment", 1);
    EXPECT_EQ(getOption("OPT_ENV"), "from environment");
    unsetenv("OPT_ENV");
    EXPECT_EQ(getOption("OPT_ENV"), "from file");
    EXPECT_EQ(getOption("OPT_FILE"), "file only");
}

// getenv stops a name at its first NUL, and matches "A=B" against a
// variable A whose value begins "B=".
TEST_F(Options, NamesTheEnvironmentCannotHoldComeFromTheFileOnly) {
    writeOptions("OPT_NUL\0tail=from file\nOPT_EQ=x\n"s);
    scanOptions();
    setenv("OPT_NUL", "from environment", 1);
    setenv("OPT_EQ", "x=from environment", 1);
    EXPECT_EQ(getOption("OPT_NUL\0tail"s), "from file");
    EXPECT_EQ(getOption("OPT_NUL\0"s), "");
    EXPECT_EQ(getOption("OPT_EQ=x"), "");
    EXPECT_EQ(getOption("OPT_EQ"), "x=from environment");
    unsetenv("OPT_NUL");
    unsetenv("OPT_EQ");
}

TEST_F(Options, NoHomeOrNoFileGivesNoOptions) {
    unsetenv("HOME");
    scanOptions();
    writeOptions("OPT_UNREAD=1\n");
    EXPECT_EQ(getOption("OPT_UNREAD"), "");
    setenv("HOME", (home + "/missing").c_str(), 1);
    scanOptions();
    EXPECT_EQ(getOption("OPT_UNREAD"), "");
}

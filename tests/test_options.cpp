/*
 * Checks how scanOptions reads the option file .vrk in the folder named by HOME, and how getOption
 * answers. A line splits at its first equals sign, with neither half trimmed, and a later line of
 * the same name wins. An environment variable that is set overrides the file, and it is looked up
 * at each call. Each test gets its own scratch folder as its home through ScopedEnv.
 */
#include <gtest/gtest.h>

#include <string>

#include "private/options.h"
#include "support/scoped_env.h"
#include "support/scratch_folder.h"

using namespace corvanth_detail;

using namespace std::string_literals;

namespace {

// A home folder of the test's own holding the option file.
class Options : public ::testing::Test {
protected:
    void writeOptions(const std::string& text) { scratch.write(".vrk", text); }

    ScratchFolder scratch{"options"};
    // Members initialize in declaration order, so home must come after scratch, whose path it
    // takes, and before homeVariable, which sets HOME to it.
    const std::string home = scratch.path();
    ScopedEnv homeVariable{"HOME", home};
};

}  // namespace

TEST_F(Options, LinesSplitAtTheirFirstEqualsSignAndAreNotTrimmed) {
    writeOptions(
        "OPT_FONT=Courier-14\nno equals sign\n\nOPT_FONT=Monaco-10\nOPT_A=b=c\n=x\nOPT_K=\n OPT_S = v \r\n");
    scanOptions();
    struct Case {
        const char* name;
        const char* value;
    };
    // The line " OPT_S = v \r" keeps its spaces and carriage return in both halves, so the trimmed
    // name OPT_S finds nothing. The line without an equals sign and the blank line add no option.
    const Case cases[] = {
        {"OPT_FONT", "Monaco-10"},
        {"OPT_A", "b=c"},
        {"", "x"},
        {"OPT_K", ""},
        {" OPT_S ", " v \r"},
        {"OPT_S", ""},
        {"no equals sign", ""},
        {"OPT_NONE", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(getOption(c.name), c.value) << c.name;
    }
}

TEST_F(Options, TheEnvironmentWinsEvenWhenEmpty) {
    writeOptions("OPT_ENV=from file\nOPT_FILE=file only\n");
    scanOptions();
    {
        ScopedEnv empty("OPT_ENV", "");
        EXPECT_EQ(getOption("OPT_ENV"), "");
    }
    {
        ScopedEnv set("OPT_ENV", "from environment");
        EXPECT_EQ(getOption("OPT_ENV"), "from environment");
    }
    EXPECT_EQ(getOption("OPT_ENV"), "from file");
    EXPECT_EQ(getOption("OPT_FILE"), "file only");
}

// getenv stops a name at its first NUL, and matches "A=B" against a
// variable A whose value begins "B=".
TEST_F(Options, NamesTheEnvironmentCannotHoldComeFromTheFileOnly) {
    writeOptions("OPT_NUL\0tail=from file\nOPT_EQ=x\n"s);
    scanOptions();
    ScopedEnv nul("OPT_NUL", "from environment");
    ScopedEnv eq("OPT_EQ", "x=from environment");
    EXPECT_EQ(getOption("OPT_NUL\0tail"s), "from file");
    EXPECT_EQ(getOption("OPT_NUL\0"s), "");
    EXPECT_EQ(getOption("OPT_EQ=x"), "");
    EXPECT_EQ(getOption("OPT_EQ"), "x=from environment");
}

TEST_F(Options, NoHomeOrNoFileGivesNoOptions) {
    {
        ScopedEnv noHome("HOME", nullptr);
        scanOptions();
    }
    // The file is now on disk, yet getOption answers empty, because the scan that ran without HOME
    // left no options.
    writeOptions("OPT_UNREAD=1\n");
    EXPECT_EQ(getOption("OPT_UNREAD"), "");
    ScopedEnv missingHome("HOME", home + "/missing");
    scanOptions();
    EXPECT_EQ(getOption("OPT_UNREAD"), "");
}

#include <gtest/gtest.h>

#include <string>

#include "exceptions.h"

TEST(ProgramNameForStackTrace, StoresThePathUnchanged) {
    EXPECT_EQ(exceptions::getProgramNameForStackTrace(), "");
    for (std::string path : {"reverse", "./dir with blanks/it's \"$(x)\"`y`", ""}) {
        exceptions::setProgramNameForStackTrace(&path[0]);
        EXPECT_EQ(exceptions::getProgramNameForStackTrace(), path);
    }
    exceptions::setProgramNameForStackTrace(nullptr);
    EXPECT_EQ(exceptions::getProgramNameForStackTrace(), "");
}

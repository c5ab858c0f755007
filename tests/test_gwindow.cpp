#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gwindow.h"
#include "private/commandline.h"
#include "private/idtables.h"
#include "support/linkpipes.h"

namespace {

using Lines = std::vector<std::string>;

}  // namespace

TEST(GWindow, HandlesOnOneRecordAreEqual) {
    GWindowData first;
    GWindowData second;
    GWindow a(&first);
    GWindow copy = a;
    EXPECT_TRUE(a == GWindow(&first));
    EXPECT_FALSE(a != GWindow(&first));
    EXPECT_TRUE(copy == a);
    EXPECT_TRUE(a != GWindow(&second));
    EXPECT_FALSE(a == GWindow(nullptr));
    EXPECT_TRUE(GWindow(nullptr) == GWindow(nullptr));
}

TEST(GWindow, HandlesSendNothingAndKeepTheRegistration) {
    LinkPipes link;
    GWindowData record;
    std::string id = idText(&record);
    windowTable.put(id, &record);
    {
        GWindow a(&record);
        GWindow b = a;
        b = GWindow(&record);
    }
    EXPECT_EQ(link.sent(), Lines{});
    EXPECT_EQ(windowTable.get(id), &record);
    windowTable.remove(id);
}

TEST(GWindow, CloseTellsTheBackEndAndForgetsTheId) {
    LinkPipes link;
    GWindowData record;
    std::string id = idText(&record);
    windowTable.put(id, &record);
    GWindow window(&record);
    const Lines expected = {"GWindow.close(\"" + id + "\")", "GWindow.delete(\"" + id + "\")"};

    window.close();
    EXPECT_EQ(link.sent(), expected);
    EXPECT_EQ(windowTable.get(id), nullptr);

    window.close();
    EXPECT_EQ(link.sent(), expected);
    EXPECT_EQ(windowTable.get(id), nullptr);

    GWindow(nullptr).close();
    EXPECT_EQ(link.sent(), (Lines{"GWindow.close(\"0x0\")", "GWindow.delete(\"0x0\")"}));
}

TEST(GWindow, ExitGraphicsSendsOneLineAndEndsWithStatusZero) {
    LinkPipes link;
    EXPECT_EXIT(exitGraphics(), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(link.sent(), Lines{"GWindow.exitGraphics()"});
}

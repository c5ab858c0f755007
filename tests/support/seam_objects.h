// A fixture for commands sent over the link's test seam about objects the
// test never builds: two stand-ins of which only the addresses are used. After
// each test they are no action sources any more and the event queue is empty.
#ifndef CORVANTH_TESTS_SEAM_OBJECTS_H
#define CORVANTH_TESTS_SEAM_OBJECTS_H

#include <gtest/gtest.h>

#include <string>

#include "gobjects.h"
#include "platform.h"
#include "private/commandline.h"
#include "private/eventqueue.h"
#include "private/idtables.h"
#include "private/replies.h"
#include "support/linkpipes.h"

class SeamObjects : public ::testing::Test {
protected:
    void TearDown() override {
        for (GObject* gobj : {object(0), object(1)})
            corvanth_detail::sourceTable().remove(corvanth_detail::idText(gobj));
        while (!corvanth_detail::eventQueue().isEmpty()) corvanth_detail::eventQueue().dequeue();
    }
    GObject* object(int i) { return reinterpret_cast<GObject*>(&storage[i]); }
    std::string id(int i) { return corvanth_detail::idText(object(i)); }
    std::string quotedId(int i) { return "\"" + id(i) + "\""; }

    Platform* pp = getPlatform();
    LinkPipes link;
    long storage[2] = {0, 0};
};

#endif

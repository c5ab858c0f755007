/*
 * Checks that error() throws an ErrorException whose getMessage() is the text as passed and whose
 * what() is that text after an "Error: " prefix, and that both survive a copy and a catch through
 * std::exception.
 */
#include <gtest/gtest.h>

#include <string>

#include "error.h"

TEST(Error, ThrowsTheMessageUnchanged) {
    try {
        error("");
        FAIL() << "error() returned";
    } catch (const ErrorException& ex) {
        EXPECT_EQ(ex.getMessage(), "");
        // Even an empty message gets the prefix, so what() is the prefix alone.
        EXPECT_STREQ(ex.what(), "Error: ");
    }
}

TEST(Error, CopyThrownAgainKeepsTheTexts) {
    try {
        try {
            error("Queue::dequeue: Attempting to dequeue an empty queue");
        } catch (const ErrorException& ex) {
            throw ErrorException(ex);
        }
    } catch (const ErrorException& copy) {
        EXPECT_EQ(copy.getMessage(), "Queue::dequeue: Attempting to dequeue an empty queue");
        EXPECT_STREQ(copy.what(), "Error: Queue::dequeue: Attempting to dequeue an empty queue");
    }
}

TEST(Error, WhatStaysValidForTheLifeOfTheException) {
    ErrorException ex("x");
    const char* text = ex.what();
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(ex.getMessage(), "x");
        // Compares pointers: every call must hand back the same buffer.
        EXPECT_EQ(ex.what(), text);
    }
    EXPECT_STREQ(text, "Error: x");
}

TEST(Error, WhatIsVirtual) {
    try {
        error("m");
    } catch (const std::exception& ex) {
        EXPECT_STREQ(ex.what(), "Error: m");
    }
}

/*
 * Checks the round trip of writeGenericValue and readGenericValue: strings are written in a quoted
 * form with octal escapes that the reader turns back into the original text, and numbers go
 * through the plain stream operators.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "error.h"
#include "private/genericio.h"

TEST(GenericIO, StringsUseTheQuotedForm) {
    std::ostringstream out;
    writeGenericValue(out, std::string("say \"hi\"\n"), true);
    out << ',';
    writeGenericValue(out, std::string("plain"), false);
    out << ',';
    writeGenericValue(out, "a:b", false);
    // The quote becomes \042 and the newline \n, so the value stays on one line; "plain" with the
    // flag false stays bare, while "a:b" is quoted even with the flag false.
    EXPECT_EQ(out.str(), R"("say \042hi\042\n",plain,"a:b")");

    std::istringstream in(out.str());
    std::string text;
    readGenericValue(in, text);
    EXPECT_EQ(text, "say \"hi\"\n");
    EXPECT_EQ(in.get(), ',');
    readGenericValue(in, text);
    EXPECT_EQ(text, "plain");
    EXPECT_EQ(in.get(), ',');
    readGenericValue(in, text);
    EXPECT_EQ(text, "a:b");
}

TEST(GenericIO, StringReadRaisesOnAnUnterminatedString) {
    std::istringstream in("\"open");
    std::string text;
    EXPECT_THROW(readGenericValue(in, text), ErrorException);
}

TEST(GenericIO, OtherValuesUseTheStreamOperators) {
    std::ostringstream out;
    writeGenericValue(out, 42, true);
    out << ' ';
    writeGenericValue(out, 2.5, true);
    EXPECT_EQ(out.str(), "42 2.5");

    std::istringstream in(out.str());
    int n = 0;
    double d = 0;
    readGenericValue(in, n);
    readGenericValue(in, d);
    EXPECT_EQ(n, 42);
    EXPECT_EQ(d, 2.5);
}

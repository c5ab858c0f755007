// Connects the library's back-end link to two pipes that the test holds, in
// place of a back-end process: the test feeds reply lines the way the back
// end would and reads back every command line the library sent.
#ifndef CORVANTH_TESTS_LINKPIPES_H
#define CORVANTH_TESTS_LINKPIPES_H

#include <string>
#include <vector>

// When set, names a file to which sent() appends every line it returns.
constexpr char SENT_LINES_VARIABLE[] = "CORVANTH_TEST_SENT_LINES";

class LinkPipes {
public:
    LinkPipes();
    ~LinkPipes();
    LinkPipes(const LinkPipes&) = delete;
    LinkPipes& operator=(const LinkPipes&) = delete;

    // Writes text, as it stands, where the library reads the back end's
    // output. Give each line its own "\n".
    void reply(const std::string& text);

    // The command lines sent since the last call, without their line ends;
    // also appended to the file SENT_LINES_VARIABLE names, if any.
    std::vector<std::string> sent();

    // Closes the test's end of the library's input, as a back end that has
    // gone would.
    void closeReplies();

    // Closes the test's end of the library's output, so that the library's
    // next command finds no reader, as after the back end has gone.
    void closeCommands();

private:
    int toLibrary[2];
    int fromLibrary[2];
    std::string partial;

    static void recordSent(const std::vector<std::string>& lines);
};

#endif

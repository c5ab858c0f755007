/*
 * Unit tests for the file library: name parts and tilde expansion, opening and prompting,
 * whole-file reads, file-system queries and changes, search paths, file-name patterns and the file
 * dialogs. Most tests use FileTest, which moves into a fresh scratch folder so that relative names
 * land there, and ScopedEnv to give HOME a known value for a scope. Console-driven calls are fed
 * through ScopedConsole, errors are compared as text through errorMessageOf, and a plain recursive
 * matcher is the reference for the pattern matcher. Dialog tests queue replies on LinkPipes before
 * each call and read the sent command lines back after it.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "error.h"
#include "filelib.h"
#include "private/eventqueue.h"
#include "private/replies.h"
#include "support/error_message.h"
#include "support/linkpipes.h"
#include "support/scoped_env.h"
#include "support/scratch_folder.h"
#include "support/standin.h"
#include "vector.h"

using namespace corvanth_detail;

namespace {

// Feeds std::cin from a string and collects std::cout, for the life of the
// object.
class ScopedConsole {
public:
    // The string stream is built from the input before the body runs, since it is declared first.
    // The body swaps both string buffers into the standard streams and keeps the old buffers and
    // cin's state. Clearing cin matters because an earlier case may have left it at end of file,
    // and a failed stream would read nothing from the new buffer.
    explicit ScopedConsole(const std::string& input) : in(input) {
        oldIn = std::cin.rdbuf(in.rdbuf());
        oldOut = std::cout.rdbuf(out.rdbuf());
        oldState = std::cin.rdstate();
        std::cin.clear();
    }
    // Puts the saved buffers back before the string streams are destroyed, so the standard streams
    // never point at freed buffers, and restores cin's earlier flags.
    ~ScopedConsole() {
        std::cin.rdbuf(oldIn);
        std::cout.rdbuf(oldOut);
        std::cin.clear(oldState);
    }
    std::string output() const { return out.str(); }

private:
    std::stringstream in;
    std::stringstream out;
    std::streambuf* oldIn;
    std::streambuf* oldOut;
    std::ios::iostate oldState;
};

// Binary mode writes the bytes as given, NUL and carriage return included. A fatal assertion in a
// void helper returns from this helper only, not from the test that called it.
void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(file.good()) << path;
}

// Streams the whole buffer into the result; a file that fails to open gives an empty string.
std::string contentsOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The entries of /proc/self/fd include "." and ".." and the descriptor opendir itself holds, so
// only the difference between two counts means anything.
int openDescriptorCount() {
    int count = 0;
    DIR* dir = opendir("/proc/self/fd");
    while (readdir(dir) != nullptr) count++;
    closedir(dir);
    return count;
}

// The system's text for an error number, which the library's messages put after the function name.
std::string systemText(int errorNumber) {
    return std::strerror(errorNumber);
}

// Each test runs inside a fresh temporary folder, which is removed after.
class FileTest : public ::testing::Test {
protected:
    // Saves the working directory first, so that TearDown can return to it, then moves into the
    // scratch folder. getcwd with a null buffer allocates the text, which must be freed.
    void SetUp() override {
        char* cwd = getcwd(nullptr, 0);
        oldCwd = cwd;
        std::free(cwd);
        ASSERT_EQ(chdir(dir.c_str()), 0);
    }
    // Runs before the members are destroyed, so the process has left the scratch folder before it
    // is removed, and later tests start from the old directory.
    void TearDown() override { EXPECT_EQ(chdir(oldCwd.c_str()), 0); }
    // Declared before dir, which is initialised from it: members are built in declaration order,
    // so swapping the two would read an unbuilt folder.
    ScratchFolder scratch{"corvanth-filelib"};
    const std::string dir = scratch.path();
    std::string oldCwd;
};

// ---------------------------------------------------------------------------
// Name parts and expansion

TEST(PathNames, NameParts) {
    struct Case {
        std::string name, root, extension, head, tail;
    };
    // "archive.tar.gz" splits at the last dot only; ".profile" is all extension with an empty
    // root, and in "file." the lone dot is the extension. The head of both "/etc" and "\etc" is
    // "/", and a trailing separator leaves an empty tail.
    const Case cases[] = {
        {"dir/file.txt", "dir/file", ".txt", "dir", "file.txt"},
        {"C:\\dir\\file.txt", "C:\\dir\\file", ".txt", "C:\\dir", "file.txt"},
        {"archive.tar.gz", "archive.tar", ".gz", "", "archive.tar.gz"},
        {"dir.d/file", "dir.d/file", "", "dir.d", "file"},
        {".profile", "", ".profile", "", ".profile"},
        {"file.", "file", ".", "", "file."},
        {"/etc", "/etc", "", "/", "etc"},
        {"\\etc", "\\etc", "", "/", "etc"},
        {"dir/", "dir/", "", "dir", ""},
        {"", "", "", "", ""},
        {"a.b\\c/d.e", "a.b\\c/d", ".e", "a.b\\c", "d.e"},
        {"a/b\\c", "a/b\\c", "", "a/b", "c"},
        // A backslash after the last dot takes the dot out of the last
        // component, as a slash does.
        {"dir.d\\file", "dir.d\\file", "", "dir.d", "file"},
        {"dir\\", "dir\\", "", "dir", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(getRoot(c.name), c.root);
        EXPECT_EQ(getExtension(c.name), c.extension);
        EXPECT_EQ(getHead(c.name), c.head);
        EXPECT_EQ(getTail(c.name), c.tail);
    }
}

TEST(PathNames, DefaultExtension) {
    struct Case {
        std::string name, extension, result;
    };
    // A leading star forces the extension: "a.txt" with "*.dat" becomes "a.dat", and with "*" it
    // loses its extension. Without a star an existing extension wins, and the text is appended as
    // given, so "dat" gives "adat". A dot before the last separator, as in "dir.d\a", is no
    // extension.
    const Case cases[] = {
        {"a.txt", ".dat", "a.txt"},
        {"a", ".dat", "a.dat"},
        {"a.txt", "*.dat", "a.dat"},
        {"a.txt", "*", "a"},
        {"dir.d/a", ".idx", "dir.d/a.idx"},
        {"dir.d\\a", ".idx", "dir.d\\a.idx"},
        {"dir.d\\a", "*.idx", "dir.d\\a.idx"},
        {"a", "", "a"},
        {"a", "dat", "adat"},
        {"a.txt", "", "a.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " " + c.extension);
        EXPECT_EQ(defaultExtension(c.name, c.extension), c.result);
    }
}

TEST(PathNames, ExpandPathnameWithHome) {
    struct Case {
        const char* home;
        std::string name, result;
    };
    // HOME is used as set: a trailing slash in it gives a double slash, and an empty HOME turns
    // "~/x" into "/x" and "~" into "". Backslashes become slashes everywhere, in HOME too
    // ("C:\home" gives "C:/home/x"), while a tilde that is not first, and runs such as "//" or
    // "..", stay as written.
    const Case cases[] = {
        {"/home/tester", "~", "/home/tester"},
        {"/home/tester", "~/notes", "/home/tester/notes"},
        {"/home/tester", "~\\notes", "/home/tester/notes"},
        {"/home/tester/", "~/x", "/home/tester//x"},
        {"", "~/x", "/x"},
        {"", "~", ""},
        {"C:\\home", "~\\x", "C:/home/x"},
        {"/home/tester", "a\\b\\c", "a/b/c"},
        {"/home/tester", "x~y", "x~y"},
        {"/home/tester", "/a/~/b", "/a/~/b"},
        {"/home/tester", "", ""},
        {"/home/tester", "./a//b/../c", "./a//b/../c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.home) + " " + c.name);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(expandPathname(c.name), c.result);
    }
}

TEST(PathNames, ExpandPathnameFromPasswordDatabase) {
    // The named user's home comes from the password database, not from HOME; the test needs a root
    // account to exist.
    const struct passwd* root = getpwnam("root");
    ASSERT_NE(root, nullptr);
    std::string rootHome = root->pw_dir;
    EXPECT_EQ(expandPathname("~root"), rootHome);
    EXPECT_EQ(expandPathname("~root/x\\y"), rootHome + "/x/y");

    const struct passwd* me = getpwuid(getuid());
    ASSERT_NE(me, nullptr);
    // With no HOME value, a bare tilde falls back to the current user's entry in the password
    // database.
    ScopedEnv home("HOME", nullptr);
    EXPECT_EQ(expandPathname("~/x"), std::string(me->pw_dir) + "/x");
}

TEST(PathNames, ExpandPathnameRaisesForAnUnknownUser) {
    // A NUL byte ends no user name: "~root" followed by one is not root.
    const std::string withNul("~root\0x/y", 9);
    // With a slash, a backslash or nothing after the user name, each must raise the same message
    // instead of returning the text unexpanded.
    for (std::string name : {std::string("~no_such_user_zq"), std::string("~no_such_user_zq/x"),
                             std::string("~no_such_user_zq\\x"), withNul}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(errorMessageOf([&] { expandPathname(name); }), "expandPathname: No such user");
    }
}

TEST(PathNames, Separators) {
    EXPECT_EQ(getDirectoryPathSeparator(), "/");
    EXPECT_EQ(getSearchPathSeparator(), ":");
}

// ---------------------------------------------------------------------------
// Opening and prompting

TEST_F(FileTest, OpenFileForReading) {
    writeFile("real.txt", "text");
    ASSERT_EQ(mkdir("folder", 0777), 0);
    // HOME is the scratch folder, so "~/real.txt" and "~\real.txt" name the same file as
    // "real.txt".
    ScopedEnv home("HOME", dir.c_str());
    struct Case {
        std::string name;
        bool opens;
    };
    // A folder, "." included, must not count as opened; a failed open leaves the stream closed
    // with its fail bit set.
    const Case cases[] = {
        {"real.txt", true}, {"~/real.txt", true}, {"~\\real.txt", true}, {"missing.txt", false},
        {"", false},        {"folder", false},    {"~/folder", false},   {".", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ifstream stream;
        EXPECT_EQ(openFile(stream, c.name), c.opens);
        EXPECT_EQ(stream.is_open(), c.opens);
        EXPECT_EQ(stream.fail(), !c.opens);
        // Reading the first line shows that the stream is on the file's contents, not merely open.
        if (c.opens) {
            std::string text;
            std::getline(stream, text);
            EXPECT_EQ(text, "text");
        }
    }
}

// The successful second open must leave the stream good, so the failbit from the first attempt
// does not carry over.
TEST_F(FileTest, OpenFileClearsTheStateOfAnEarlierFailure) {
    writeFile("real.txt", "text");
    std::ifstream stream;
    EXPECT_FALSE(openFile(stream, "missing.txt"));
    EXPECT_TRUE(stream.fail());
    EXPECT_TRUE(openFile(stream, "real.txt"));
    EXPECT_TRUE(stream.good());
}

TEST_F(FileTest, OpenFileForWriting) {
    writeFile("old.txt", "old contents");
    ASSERT_EQ(mkdir("folder", 0777), 0);
    ScopedEnv home("HOME", dir.c_str());
    {
        std::ofstream stream;
        // Opening an existing file for writing truncates it, as the empty contents read back after
        // the block show.
        EXPECT_TRUE(openFile(stream, "old.txt"));
    }
    EXPECT_EQ(contentsOf("old.txt"), "");
    {
        std::ofstream stream;
        // The tilde expands to the scratch folder, and the enclosing block closes the stream,
        // flushing "made" before it is read back.
        EXPECT_TRUE(openFile(stream, "~/new.txt"));
        stream << "made";
    }
    EXPECT_EQ(contentsOf("new.txt"), "made");
    // A folder, a file under a missing folder and an empty name all fail, leaving the stream
    // failed.
    for (std::string name : {"folder", "missing/x.txt", ""}) {
        SCOPED_TRACE(name);
        std::ofstream stream;
        EXPECT_FALSE(openFile(stream, name));
        EXPECT_TRUE(stream.fail());
    }
}

TEST_F(FileTest, OpenFileRaisesForAnUnknownUser) {
    std::ifstream in;
    std::ofstream out;
    // An unknown user raises instead of returning false, for input and output streams alike.
    EXPECT_EQ(errorMessageOf([&] { openFile(in, "~no_such_user_zq/x"); }), "expandPathname: No such user");
    EXPECT_EQ(errorMessageOf([&] { openFile(out, "~no_such_user_zq/x"); }), "expandPathname: No such user");
}

TEST_F(FileTest, PromptUserForFile) {
    writeFile("real.txt", "text");
    ASSERT_EQ(mkdir("folder", 0777), 0);
    ScopedEnv home("HOME", dir.c_str());
    const std::string retry = "Unable to open that file.  Try again.\n";
    struct Case {
        bool forOutput;
        std::string prompt, input, output, result;
    };
    // An empty prompt prints nothing the first time, but each retry falls back to "Input file: "
    // or "Output file: ", by stream direction. A name is taken exactly as typed: a leading blank
    // is not trimmed and fails, an empty line or a folder fails, and a last line without a newline
    // is still taken. The text returned is the typed name, "~/real.txt" included, not its
    // expansion.
    const Case cases[] = {
        {false, "Input file: ", "real.txt\n", "Input file: ", "real.txt"},
        {false, "Input file: ", "missing.txt\nreal.txt\n",
         "Input file: " + retry + "Input file: ", "real.txt"},
        {false, "", "missing.txt\nreal.txt\n", retry + "Input file: ", "real.txt"},
        {false, "", "a\nb\nreal.txt\n", retry + "Input file: " + retry + "Input file: ", "real.txt"},
        {false, "Name? ", "folder\n\nreal.txt", "Name? " + retry + "Name? " + retry + "Name? ", "real.txt"},
        {false, "> ", "~/real.txt\n", "> ", "~/real.txt"},
        {false, "> ", " real.txt\nreal.txt\n", "> " + retry + "> ", "real.txt"},
        {true, "Output file: ", "out.txt\n", "Output file: ", "out.txt"},
        {true, "", "missing/out.txt\nout.txt\n", retry + "Output file: ", "out.txt"},
        {true, "", "folder\n~/out.txt\n", retry + "Output file: ", "~/out.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prompt + "|" + c.input);
        // Each case gets its own console, so it reads only its own input.
        ScopedConsole console(c.input);
        std::string result;
        if (c.forOutput) {
            std::ofstream stream;
            result = promptUserForFile(stream, c.prompt);
            EXPECT_TRUE(stream.is_open());
            EXPECT_TRUE(stream.good());
        } else {
            std::ifstream stream;
            result = promptUserForFile(stream, c.prompt);
            std::string text;
            EXPECT_TRUE(std::getline(stream, text));
            EXPECT_EQ(text, "text");
        }
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(console.output(), c.output);
    }
}

TEST_F(FileTest, PromptUserForFileRaisesWhenTheInputEnds) {
    const std::string retry = "Unable to open that file.  Try again.\n";
    const std::string message = "promptUserForFile: the input ended before a file could be opened";
    struct Case {
        std::string prompt, input, output;
    };
    // When the input runs out, with or without a last newline, prompting ends with an error after
    // the prompts shown so far, and the stream stays closed and failed.
    const Case cases[] = {
        {"Input file: ", "", "Input file: "},
        {"Input file: ", "missing.txt\n", "Input file: " + retry + "Input file: "},
        {"", "missing.txt", retry + "Input file: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        {
            ScopedConsole console(c.input);
            std::ifstream stream;
            EXPECT_EQ(errorMessageOf([&] { promptUserForFile(stream, c.prompt); }), message);
            EXPECT_FALSE(stream.is_open());
            EXPECT_TRUE(stream.fail());
            EXPECT_EQ(console.output(), c.output);
        }
    }
    // For an output stream the retry prompt is "Output file: ".
    ScopedConsole console("missing/x\n");
    std::ofstream stream;
    EXPECT_EQ(errorMessageOf([&] { promptUserForFile(stream, ""); }), message);
    EXPECT_FALSE(stream.is_open());
    EXPECT_EQ(console.output(), retry + "Output file: ");
}

TEST_F(FileTest, PromptUserForFileDoesNotRetryAnUnknownUser) {
    // Only a name that fails to open is asked again; an unknown user's error leaves at once, so
    // the second line is never read and only one prompt appears.
    ScopedConsole console("~no_such_user_zq/x\nreal.txt\n");
    std::ifstream stream;
    EXPECT_EQ(errorMessageOf([&] { promptUserForFile(stream, "Input file: "); }),
              "expandPathname: No such user");
    EXPECT_EQ(console.output(), "Input file: ");
}

// ---------------------------------------------------------------------------
// Whole-file reading

TEST(ReadEntireFile, LinesOfAStream) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    // A last newline ends a line and does not start an empty one, so "a\nb" and "a\nb\n" give the
    // same lines while "\n" gives one empty line. Carriage returns stay in the line, and a NUL
    // byte is ordinary text.
    const Case cases[] = {
        {"a\nb", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"", {}},
        {"\n", {""}},
        {"a\r\nb\r\n", {"a\r", "b\r"}},
        {"a\n\n\nb", {"a", "", "", "b"}},
        {std::string("x\0y\n", 4), {std::string("x\0y", 3)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::istringstream standardIn(c.text);
        // Seeded with "old" to show that the lines replace the container's contents and are not
        // appended to them.
        std::vector<std::string> standardLines = {"old"};
        readEntireFile(standardIn, standardLines);
        EXPECT_EQ(standardLines, c.lines);
        // Reading to the end leaves the stream with its fail bit set.
        EXPECT_TRUE(standardIn.fail());

        std::istringstream libraryIn(c.text);
        Vector<std::string> libraryLines;
        libraryLines.add("old");
        readEntireFile(libraryIn, libraryLines);
        ASSERT_EQ(libraryLines.size(), static_cast<int>(c.lines.size()));
        for (int i = 0; i < libraryLines.size(); i++) EXPECT_EQ(libraryLines[i], c.lines[i]);
    }
}

// A stream that has already failed yields no lines, and the old contents are still dropped.
TEST(ReadEntireFile, LinesOfAFailedStreamAreNone) {
    std::istringstream in("a\nb\n");
    in.setstate(std::ios::failbit);
    std::vector<std::string> lines = {"old"};
    readEntireFile(in, lines);
    EXPECT_TRUE(lines.empty());
}

TEST_F(FileTest, ReadEntireFileCopiesTheBytesExactly) {
    std::string allBytes;
    // Every byte value once, and then a 300000-byte file: the bytes must come back unchanged,
    // whatever they are and however many.
    for (int i = 0; i < 256; i++) allBytes += static_cast<char>(i);
    std::string large;
    for (int i = 0; i < 300000; i++) large += static_cast<char>('a' + i % 26);
    const std::string cases[] = {
        "", "one line", "a\r\nb\rc\n", std::string("\0\0x\0", 4), allBytes, large,
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes.size());
        writeFile("f.bin", bytes);
        // Both forms are checked: the one that fills a string and reports success, and the one
        // that returns the text.
        std::string out = "old";
        EXPECT_TRUE(readEntireFile("f.bin", out));
        EXPECT_EQ(out, bytes);
        EXPECT_EQ(readEntireFile("f.bin"), bytes);
    }
}

TEST_F(FileTest, ReadEntireFileOfAStreamOfUnknownSize) {
    // A FIFO has no size to ask for in advance, so the reader must read until the writer closes
    // it.
    ASSERT_EQ(mkfifo("pipe", 0600), 0);
    std::string bytes;
    for (int i = 0; i < 200000; i++) bytes += static_cast<char>(i * 7);
    // Opening a FIFO blocks until both ends are open, so the writer needs its own thread. It
    // closes the pipe when the lambda returns, which gives the reader its end of file. The 200000
    // bytes exceed a pipe's usual buffer, so the reader and the writer must run together.
    std::thread writer([&] {
        std::ofstream pipe("pipe", std::ios::binary);
        pipe.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    });
    std::string out;
    EXPECT_TRUE(readEntireFile("pipe", out));
    // Joined only after the read, since the writer cannot finish until the reader drains the pipe.
    writer.join();
    EXPECT_EQ(out, bytes);
}

TEST_F(FileTest, ReadEntireFileThatCannotBeReadLeavesTheTextAlone) {
    ASSERT_EQ(mkdir("folder", 0777), 0);
    // A folder literally named "~" without real.txt in it: "~/real.txt" fails because the name is
    // not expanded to HOME, which does hold the file.
    ASSERT_EQ(mkdir("~", 0777), 0);
    writeFile("real.txt", "text");
    ScopedEnv home("HOME", dir.c_str());
    // /proc/self/mem opens, but reading from its start fails.
    for (std::string name : {"missing.txt", "", "folder", "~/real.txt", "/proc/self/mem"}) {
        SCOPED_TRACE(name);
        std::string out = "unchanged";
        EXPECT_FALSE(readEntireFile(name, out));
        EXPECT_EQ(out, "unchanged");
        EXPECT_EQ(errorMessageOf([&] { readEntireFile(name); }),
                  "readEntireFile: file not found or cannot be opened: " + name);
    }
}

TEST_F(FileTest, ReadEntireFileDoesNotExpandTheName) {
    ASSERT_EQ(mkdir("~", 0777), 0);
    // Only the literal folder "~" holds this f, so reading it shows that no expansion took place;
    // "~\f" fails because backslashes are not turned into slashes either.
    writeFile("~/f", "under a folder named ~");
    writeFile("f", "in home");
    ScopedEnv home("HOME", dir.c_str());
    EXPECT_EQ(readEntireFile("~/f"), "under a folder named ~");
    std::string out;
    EXPECT_FALSE(readEntireFile("~\\f", out));
}

// ---------------------------------------------------------------------------
// File-system queries and changes

TEST_F(FileTest, Queries) {
    writeFile("file", "x");
    ASSERT_EQ(mkdir("folder", 0777), 0);
    ASSERT_EQ(symlink("file", "linkToFile"), 0);
    ASSERT_EQ(symlink("folder", "linkToFolder"), 0);
    // A link to nothing: the other queries follow links, so it does not exist, yet isSymbolicLink
    // still sees it.
    ASSERT_EQ(symlink("missing", "dangling"), 0);
    struct Case {
        std::string name;
        bool exists, file, directory, link;
    };
    // A trailing slash still names the folder, while a name under a plain file and an empty name
    // name nothing.
    const Case cases[] = {
        {"file", true, true, false, false},        {"folder", true, false, true, false},
        {"folder/", true, false, true, false},     {"linkToFile", true, true, false, true},
        {"linkToFolder", true, false, true, true}, {"dangling", false, false, false, true},
        {"missing", false, false, false, false},   {"file/inside", false, false, false, false},
        {"", false, false, false, false},          {dir, true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fileExists(c.name), c.exists);
        EXPECT_EQ(isFile(c.name), c.file);
        EXPECT_EQ(isDirectory(c.name), c.directory);
        EXPECT_EQ(isSymbolicLink(c.name), c.link);
    }
}

TEST_F(FileTest, QueriesDoNotExpandTheName) {
    ASSERT_EQ(mkdir("home", 0777), 0);
    writeFile("home/f", "x");
    ScopedEnv home("HOME", (dir + "/home").c_str());
    // HOME holds f, but the queries take "~/f" literally, so they fail until a folder named "~" is
    // made in the working directory.
    EXPECT_FALSE(fileExists("~/f"));
    EXPECT_FALSE(isFile("~/f"));
    EXPECT_FALSE(isDirectory("~"));
    ASSERT_EQ(mkdir("~", 0777), 0);
    writeFile("~/f", "x");
    EXPECT_TRUE(fileExists("~/f"));
    EXPECT_TRUE(isDirectory("~"));
}

TEST_F(FileTest, CurrentDirectory) {
    ASSERT_EQ(mkdir("home", 0777), 0);
    ASSERT_EQ(mkdir("home/sub", 0777), 0);
    ScopedEnv home("HOME", (dir + "/home").c_str());
    // getCurrentDirectory reports the resolved path, which can differ from the scratch path if
    // that runs through links.
    char* real = realpath(dir.c_str(), nullptr);
    std::string base = real;
    std::free(real);
    EXPECT_EQ(getCurrentDirectory(), base);
    // setCurrentDirectory expands the tilde and turns the backslash into a slash.
    setCurrentDirectory("~\\sub");
    EXPECT_EQ(getCurrentDirectory(), base + "/home/sub");
    // A failure raises with the system's text and leaves the working directory where it was.
    EXPECT_EQ(errorMessageOf([] { setCurrentDirectory("missing"); }),
              "setCurrentDirectory: " + systemText(ENOENT));
    EXPECT_EQ(getCurrentDirectory(), base + "/home/sub");
    EXPECT_EQ(errorMessageOf([] { setCurrentDirectory("~no_such_user_zq"); }),
              "expandPathname: No such user");
}

TEST_F(FileTest, CurrentDirectoryThatWasRemoved) {
    ASSERT_EQ(mkdir("gone", 0777), 0);
    setCurrentDirectory("gone");
    // The folder is removed while the process is inside it, so the full path is used. After that
    // getcwd fails with ENOENT, and getCurrentDirectory raises it.
    ASSERT_EQ(rmdir((dir + "/gone").c_str()), 0);
    EXPECT_EQ(errorMessageOf([] { getCurrentDirectory(); }), "getCurrentDirectory: " + systemText(ENOENT));
}

TEST_F(FileTest, CreateDirectory) {
    writeFile("file", "x");
    ASSERT_EQ(mkdir("existing", 0777), 0);
    // mkdir finds the link there; the directory test that follows fails
    // with a different error number, which must not replace mkdir's.
    ASSERT_EQ(symlink("missing", "dangling"), 0);
    struct Case {
        std::string path, error, made;
    };
    // An existing folder, with or without a trailing slash, is no error, and trailing slashes are
    // dropped from a new name. An existing file gives EEXIST, a missing parent ENOENT, and a file
    // as parent ENOTDIR; "/" and "" both give ENOENT. "~" makes a folder literally named so, since
    // isDirectory checks the literal name.
    const Case cases[] = {
        {"dangling", "createDirectory: " + systemText(EEXIST), ""},
        {"new", "", "new"},
        {"slash/", "", "slash"},
        {"two//", "", "two"},
        {"existing", "", "existing"},
        {"existing/", "", "existing"},
        {"file", "createDirectory: " + systemText(EEXIST), ""},
        {"missing/child", "createDirectory: " + systemText(ENOENT), ""},
        {"file/child", "createDirectory: " + systemText(ENOTDIR), ""},
        {"/", "createDirectory: " + systemText(ENOENT), ""},
        {"", "createDirectory: " + systemText(ENOENT), ""},
        {"~", "", "~"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string message = errorMessageOf([&] { createDirectory(c.path); });
        // A case expecting success compares against the text errorMessageOf gives for a call that
        // raises nothing.
        EXPECT_EQ(message, c.error.empty() ? "(no error)" : c.error);
        if (!c.made.empty()) {
            EXPECT_TRUE(isDirectory(c.made));
        }
    }
}

TEST_F(FileTest, CreateDirectoryPath) {
    writeFile("file", "x");
    ASSERT_EQ(mkdir("home", 0777), 0);
    ScopedEnv home("HOME", (dir + "/home").c_str());
    struct Case {
        std::string path, error;
        std::vector<std::string> made;
    };
    // Each missing level is made in turn, and repeating "x/y/z" is no error because every level
    // exists. Paths of only slashes, or empty, do nothing; doubled slashes count as one; an
    // absolute path works from the root. Unlike createDirectory, this expands "~" and backslashes.
    // A plain file on the way gives EEXIST under createDirectory's name.
    const Case cases[] = {
        {"a/b/c/", "", {"a", "a/b", "a/b/c"}},
        {"x/y/z", "", {"x", "x/y", "x/y/z"}},
        {"x/y/z", "", {"x/y/z"}},
        {"/", "", {}},
        {"//", "", {}},
        {"", "", {}},
        {dir + "/abs/one", "", {"abs", "abs/one"}},
        {dir, "", {}},
        {"p//q", "", {"p", "p/q"}},
        {"~/t/u", "", {"home/t", "home/t/u"}},
        {"~\\v", "", {"home/v"}},
        {"file/sub", "createDirectory: " + systemText(EEXIST), {}},
        {"~no_such_user_zq/a", "expandPathname: No such user", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string message = errorMessageOf([&] { createDirectoryPath(c.path); });
        EXPECT_EQ(message, c.error.empty() ? "(no error)" : c.error);
        for (const std::string& made : c.made) EXPECT_TRUE(isDirectory(made)) << made;
    }
    // Had any tilde case been taken literally, a folder named "~" would exist here.
    EXPECT_FALSE(fileExists("~"));
}

TEST_F(FileTest, DeleteAndRenameExpandAndStaySilent) {
    ASSERT_EQ(mkdir("home", 0777), 0);
    writeFile("home/a", "x");
    writeFile("home/b", "y");
    ScopedEnv home("HOME", (dir + "/home").c_str());
    // Both names are expanded, and the backslash in the second becomes a slash.
    renameFile("~/a", "~\\renamed");
    EXPECT_FALSE(fileExists("home/a"));
    EXPECT_EQ(contentsOf("home/renamed"), "x");
    deleteFile("~/b");
    EXPECT_FALSE(fileExists("home/b"));

    // A missing file and a target under missing folders raise nothing, and the failed rename
    // leaves the source where it was.
    deleteFile("missing");
    renameFile("home/renamed", "missing/dir/x");
    EXPECT_TRUE(fileExists("home/renamed"));
    EXPECT_EQ(errorMessageOf([] { deleteFile("~no_such_user_zq/x"); }), "expandPathname: No such user");
}

TEST_F(FileTest, ListDirectory) {
    // The names show the order: entries are sorted by unsigned byte value, so ".hidden", then
    // digits, capitals, "_", lowercase, and the name starting with byte 0xC3 last. "." and ".."
    // are left out, while hidden names, subfolders and a dangling link are listed.
    for (std::string name : {"B", "a", "C", "\xC3\xA9", ".hidden", "_", "0"}) writeFile(name, "");
    ASSERT_EQ(mkdir("sub", 0777), 0);
    ASSERT_EQ(symlink("missing", "link"), 0);
    const std::vector<std::string> expected = {".hidden", "0", "B", "C", "_", "a", "link", "sub", "\xC3\xA9"};
    // An empty path, ".", the absolute folder and that folder with a slash all list the same
    // entries.
    for (const std::string& path : std::vector<std::string>{"", ".", dir, dir + "/"}) {
        SCOPED_TRACE(path);
        std::vector<std::string> standardList = {"old"};
        listDirectory(path, standardList);
        EXPECT_EQ(standardList, expected);

        Vector<std::string> libraryList;
        libraryList.add("old");
        listDirectory(path, libraryList);
        ASSERT_EQ(libraryList.size(), static_cast<int>(expected.size()));
        for (int i = 0; i < libraryList.size(); i++) EXPECT_EQ(libraryList[i], expected[i]);
    }
    // An empty folder gives an empty list, clearing what was there.
    std::vector<std::string> empty = {"old"};
    listDirectory("sub", empty);
    EXPECT_TRUE(empty.empty());
}

TEST_F(FileTest, ListDirectoryThatCannotBeOpened) {
    writeFile("file", "x");
    ASSERT_EQ(mkdir("home", 0777), 0);
    ScopedEnv home("HOME", (dir + "/home").c_str());
    // "~" and "~/" fail although HOME is a real folder, because listDirectory does not expand the
    // name; its message repeats the path as given. A failed listing leaves either container as it
    // was.
    for (std::string path : {"missing", "file", "~", "~/"}) {
        SCOPED_TRACE(path);
        std::vector<std::string> standardList = {"kept"};
        EXPECT_EQ(errorMessageOf([&] { listDirectory(path, standardList); }),
                  "listDirectory: Can't open " + path);
        EXPECT_EQ(standardList, std::vector<std::string>{"kept"});

        Vector<std::string> libraryList;
        libraryList.add("kept");
        EXPECT_EQ(errorMessageOf([&] { listDirectory(path, libraryList); }),
                  "listDirectory: Can't open " + path);
        ASSERT_EQ(libraryList.size(), 1);
        EXPECT_EQ(libraryList[0], "kept");
    }
}

// ---------------------------------------------------------------------------
// Names holding a NUL byte: the system would read them only up to the NUL,
// and so act on another file. They name no file at all.

// The name with a NUL byte and a suffix after it.
std::string withNul(const std::string& name, const std::string& suffix = "x") {
    // The one-character string keeps the NUL; appending the literal "\0" would add nothing, since
    // that text ends at its NUL.
    return name + std::string(1, '\0') + suffix;
}

TEST_F(FileTest, ANameWithANulByteIsNoFileForQueriesAndReads) {
    writeFile("B", "kept");
    ASSERT_EQ(mkdir("folder", 0777), 0);
    writeFile("folder/f", "inside");
    ASSERT_EQ(symlink("B", "link"), 0);
    // Cut at the NUL, the first three would be "B", "folder" and "link", all of which exist, and
    // the last would be empty. Every query, open, read and listing must treat each of them as
    // naming nothing.
    for (const std::string& name : {withNul("B"), withNul("folder"), withNul("link"), withNul("", "B")}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(fileExists(name));
        EXPECT_FALSE(isFile(name));
        EXPECT_FALSE(isDirectory(name));
        EXPECT_FALSE(isSymbolicLink(name));

        std::ifstream in;
        EXPECT_FALSE(openFile(in, name));
        EXPECT_TRUE(in.fail());
        EXPECT_FALSE(in.is_open());

        std::string text = "unchanged";
        EXPECT_FALSE(readEntireFile(name, text));
        EXPECT_EQ(text, "unchanged");
        EXPECT_EQ(errorMessageOf([&] { readEntireFile(name); }),
                  "readEntireFile: file not found or cannot be opened: " + name);

        std::vector<std::string> standardList = {"kept"};
        EXPECT_EQ(errorMessageOf([&] { listDirectory(name, standardList); }),
                  "listDirectory: Can't open " + name);
        EXPECT_EQ(standardList, std::vector<std::string>{"kept"});
        Vector<std::string> libraryList;
        EXPECT_EQ(errorMessageOf([&] { listDirectory(name, libraryList); }),
                  "listDirectory: Can't open " + name);
    }
    std::ifstream in;
    // Search paths fail in the same way whether the NUL is in the name or in a folder of the path,
    // and opening for writing creates nothing in the cut folder or here.
    EXPECT_EQ(openOnPath(in, ".", withNul("B")), "");
    EXPECT_EQ(openOnPath(in, withNul("folder") + ":", "f"), "");
    EXPECT_EQ(findOnPath(withNul("folder"), "f"), "");
    EXPECT_EQ(findOnPath("folder", withNul("f")), "");
    std::ofstream out;
    EXPECT_EQ(openOnPath(out, withNul("folder"), "new"), "");
    EXPECT_FALSE(fileExists("folder/new"));
    EXPECT_FALSE(fileExists("new"));
}

TEST_F(FileTest, ANameWithANulByteIsNoFileForChanges) {
    writeFile("precious", "kept");
    writeFile("keepme", "kept");
    ASSERT_EQ(mkdir("folder", 0777), 0);
    ASSERT_EQ(mkdir("home", 0777), 0);
    ScopedEnv home("HOME", (dir + "/home").c_str());

    // The length 13 keeps ".bak" after the NUL; cut there, the name would be "precious".
    deleteFile(std::string("precious\0.bak", 13));
    // Cut at the NUL and expanded, this would reach precious through the parent of the home
    // folder.
    deleteFile(withNul("~/../precious"));
    EXPECT_EQ(contentsOf("precious"), "kept");

    std::ofstream out;
    // Cut at the NUL, this would truncate keepme, which must still hold its text afterwards.
    EXPECT_FALSE(openFile(out, withNul("keepme", ".new")));
    EXPECT_TRUE(out.fail());
    EXPECT_FALSE(out.is_open());
    EXPECT_EQ(contentsOf("keepme"), "kept");

    // Neither the source nor the target of a rename may be cut short.
    renameFile(withNul("keepme"), "moved");
    renameFile("keepme", withNul("moved"));
    EXPECT_EQ(contentsOf("keepme"), "kept");
    EXPECT_FALSE(fileExists("moved"));

    // Each must raise ENOENT and make nothing, whether the cut name is new, would end in a slash,
    // or is the existing "folder".
    for (const std::string& path : {withNul("made"), withNul("made", "/"), withNul("folder")}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(errorMessageOf([&] { createDirectory(path); }), "createDirectory: " + systemText(ENOENT));
        EXPECT_EQ(errorMessageOf([&] { createDirectoryPath(path); }),
                  "createDirectory: " + systemText(ENOENT));
    }
    EXPECT_FALSE(fileExists("made"));

    // The working directory must not move to the folder the cut name would give.
    std::string before = getCurrentDirectory();
    EXPECT_EQ(errorMessageOf([] { setCurrentDirectory(withNul("folder")); }),
              "setCurrentDirectory: " + systemText(ENOENT));
    EXPECT_EQ(getCurrentDirectory(), before);
}

TEST_F(FileTest, PromptUserForFileAsksAgainAfterANameWithANulByte) {
    writeFile("in.txt", "text");
    // The junk after the NUL makes the first line name no file, so the prompt repeats once and the
    // plain name is taken.
    ScopedConsole console(withNul("in.txt", "junk") + "\nin.txt\n");
    std::ifstream in;
    EXPECT_EQ(promptUserForFile(in, "Input file: "), "in.txt");
    EXPECT_EQ(console.output(), "Input file: Unable to open that file.  Try again.\nInput file: ");
}

// ---------------------------------------------------------------------------
// Search paths

TEST_F(FileTest, FindOnPath) {
    ASSERT_EQ(mkdir("d1", 0777), 0);
    ASSERT_EQ(mkdir("d2", 0777), 0);
    // A folder whose name holds a colon, to show how the two separators split a path.
    ASSERT_EQ(mkdir("d1:x", 0777), 0);
    writeFile("d2/f", "two");
    writeFile("d1:x/g", "colon");
    ScopedEnv home("HOME", (dir + "/d2").c_str());
    struct Case {
        std::string path, name, result;
    };
    // A path holding any ";" splits on ";" alone, so "d1:x;d2" keeps "d1:x" whole, while "d1:x" by
    // itself splits into "d1" and "x", neither holding g. Empty entries are skipped and entries
    // are not trimmed, so " d2" fails. The result joins entry, slash and name unchanged, giving
    // "d2//f" and "d2\/f". "~" is searched as HOME, here d2, yet reported as "~/f".
    const Case cases[] = {
        {"d2", "f", "d2/f"},
        {"d1:d2", "f", "d2/f"},
        {"nope::d2:", "f", "d2/f"},
        {":d2", "f", "d2/f"},
        {"nope;d2", "f", "d2/f"},
        {";;d2;", "f", "d2/f"},
        {"d1:x;d2", "g", "d1:x/g"},
        {"d1:x", "g", ""},
        {"d2/", "f", "d2//f"},
        {"d2\\", "f", "d2\\/f"},
        {dir + "/d2", "f", dir + "/d2/f"},
        {".", "d2/f", "./d2/f"},
        {"~", "f", "~/f"},
        {"d1", "f", ""},
        {".", "d2", ""},
        {"", "f", ""},
        {":", "f", ""},
        {";", "f", ""},
        {" d2", "f", ""},
        {"d2", "/f", "d2//f"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " " + c.name);
        EXPECT_EQ(findOnPath(c.path, c.name), c.result);
        std::ifstream stream;
        // openOnPath must return what findOnPath returns, and leave the stream open exactly when a
        // file was found.
        EXPECT_EQ(openOnPath(stream, c.path, c.name), c.result);
        EXPECT_EQ(stream.is_open(), !c.result.empty());
    }
}

TEST_F(FileTest, OpenOnPathLeavesTheStreamOpenOnTheFirstMatch) {
    ASSERT_EQ(mkdir("d1", 0777), 0);
    ASSERT_EQ(mkdir("d2", 0777), 0);
    writeFile("d1/f", "one");
    writeFile("d2/f", "two");
    std::ifstream in;
    // The first folder in path order that holds the file wins.
    EXPECT_EQ(openOnPath(in, "d2:d1", "f"), "d2/f");
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "two");

    std::ifstream untouched;
    // With an empty path nothing is tried, so the stream keeps its state, eof without fail here;
    // once a folder has been tried and failed, the fail bit is set.
    untouched.setstate(std::ios::eofbit);
    EXPECT_EQ(openOnPath(untouched, "", "f"), "");
    EXPECT_TRUE(untouched.eof());
    EXPECT_FALSE(untouched.fail());

    std::ifstream failed;
    EXPECT_EQ(openOnPath(failed, "nope", "f"), "");
    EXPECT_TRUE(failed.fail());
}

TEST_F(FileTest, OpenOnPathForWritingTakesTheFirstFolderThatAllowsIt) {
    ASSERT_EQ(mkdir("d1", 0777), 0);
    ASSERT_EQ(mkdir("d2", 0777), 0);
    writeFile("d2/out", "old");
    {
        std::ofstream out;
        // For writing, the file need not exist: "nope" fails, and d1 accepts a new file and is
        // taken before d2, which already holds one. Opening d2/out afterwards truncates it.
        EXPECT_EQ(openOnPath(out, "nope:d1:d2", "out"), "d1/out");
        out << "new";
    }
    EXPECT_EQ(contentsOf("d1/out"), "new");
    EXPECT_EQ(contentsOf("d2/out"), "old");
    {
        std::ofstream out;
        EXPECT_EQ(openOnPath(out, "d2", "out"), "d2/out");
    }
    EXPECT_EQ(contentsOf("d2/out"), "");
}

TEST_F(FileTest, FindOnPathLeavesNoFileOpen) {
    writeFile("f", "x");
    // Counted before and after, so that a search, whether it finds the file or not, is seen to
    // close what it opened.
    int before = openDescriptorCount();
    EXPECT_EQ(findOnPath(".", "f"), "./f");
    EXPECT_EQ(findOnPath("nope", "f"), "");
    EXPECT_EQ(openDescriptorCount(), before);
}

TEST_F(FileTest, FindOnPathStopsAtAnUnknownUser) {
    writeFile("f", "x");
    // The unknown user raises as soon as its entry is reached, even though "." after it holds the
    // file.
    EXPECT_EQ(errorMessageOf([] { findOnPath("~no_such_user_zq:.", "f"); }), "expandPathname: No such user");
}

// ---------------------------------------------------------------------------
// File-name patterns

TEST(MatchFilenamePattern, Matches) {
    struct Case {
        std::string name, pattern;
        bool matches;
    };
    // Characters compare exactly, case included. "[]" is an empty set, so "[]x" and "[]]" fail and
    // "[^]" matches any one character. Only "^" inverts: "[!a]" is the set of "!" and "a". A "-"
    // first in a set is literal, a reversed range such as "[z-a]" is empty, and a backslash is an
    // ordinary character. An unclosed set met with no name left is a plain mismatch.
    const Case cases[] = {
        {"file.txt", "*.txt", true},
        {"file.txt", "*.TXT", false},
        {"a", "*", true},
        {"", "*", true},
        {"", "", true},
        {"a", "", false},
        {"", "a", false},
        {"ab", "?", false},
        {"ab", "??", true},
        {"", "?", false},
        {"b", "[abc]", true},
        {"d", "[^abc]", true},
        {"a", "[^abc]", false},
        {"m", "[a-z]", true},
        {"a", "[a-z]", true},
        {"z", "[a-z]", true},
        {"M", "[a-z]", false},
        {"m", "[z-a]", false},
        {"x", "[]", false},
        {"x", "[]x", false},
        {"]", "[]]", false},
        {"x", "[^]", true},
        {"a", "[!a]", true},
        {"!", "[!a]", true},
        {"b", "[!a]", false},
        {"", "[", false},
        {"", "[a", false},
        {"", "a*[", false},
        {"a\\b", "a\\b", true},
        {"a\\b", "a?b", true},
        {"ab", "a\\b", false},
        {"-", "[-a]", true},
        {"b", "[-a]", false},
        {"abc", "a*c", true},
        {"abcbc", "a*bc", true},
        {"abcbd", "a*bc", false},
        {"a.b.c", "*.*", true},
        {"ab", "*b*", true},
        {"report7.txt", "report[0-9].*", true},
        {"reportx.txt", "report[0-9].*", false},
        {"x", "[a-cx-z]", true},
        {"w", "[a-cx-z]", false},
        {"A", "[^a-z]", true},
        // Bytes compare as signed values: 128 to 255 order before 0.
        {"\xE9", "[\x80-\xFF]", true},
        {"a", "[\x80-z]", true},
        {"\xE9", "[\x80-z]", true},
        {"\xE9", "[a-\xFF]", false},
        {"\xE9", "[\x01-\x7F]", false},
        {"\x7F", "[\xFF-\x7F]", true},
        {"\xE9", "[^\x01-\x7F]", true},
        {"\xE9\xA9", "\xE9?", true},
        {"\xE9", "\xE9", true},
    };
    // As signed bytes, 0xE9 is -23 and 0x80 is -128, so "[\x80-z]" spans -128 to 122 and holds
    // both "a" and 0xE9, while "[a-\xFF]" runs from 97 down to -1 and holds nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " / " + c.pattern);
        EXPECT_EQ(matchFilenamePattern(c.name, c.pattern), c.matches);
    }
}

// Each star tries every tail of the name; a search that tried each again
// for every way of reaching it would not end in any useful time here.
TEST(MatchFilenamePattern, ManyStarsAgainstALongName) {
    // The failing cases cost the most: no split of the 80 letters among the 25 stars lets the
    // pattern end on "b" or "c", so every split must be ruled out. The unclosed "[b-z" is reached
    // with letters left, so it raises.
    std::string stars;
    for (int i = 0; i < 25; i++) stars += "*a";
    const std::string name(80, 'a');
    EXPECT_TRUE(matchFilenamePattern(name, stars));
    EXPECT_TRUE(matchFilenamePattern(name, stars + "*"));
    EXPECT_FALSE(matchFilenamePattern(name, stars + "b"));
    EXPECT_FALSE(matchFilenamePattern(name + "b", stars + "[a-z]c"));
    EXPECT_EQ(errorMessageOf([&] { matchFilenamePattern(name, stars + "[b-z"); }),
              "matchFilenamePattern: missing ]");
}

// A matcher that went one level deeper for each star overflowed the stack
// here, and one that retried the tails of every star took seconds to minutes.
TEST(MatchFilenamePattern, DeepStarsNeitherOverflowNorHang) {
    // Stars match empty, so they match "" and "abc", but a "b" after them needs a name character.
    // The "[" after them is reached with "x" left, so it raises.
    const std::string stars70k(70000, '*');
    EXPECT_TRUE(matchFilenamePattern("", stars70k));
    EXPECT_TRUE(matchFilenamePattern("abc", stars70k));
    EXPECT_FALSE(matchFilenamePattern("", stars70k + "b"));
    EXPECT_EQ(errorMessageOf([&] { matchFilenamePattern("x", stars70k + "["); }),
              "matchFilenamePattern: missing ]");

    // Against 100000 letters, "**b" must fail and ten "*a" pairs must succeed.
    const std::string a100k(100000, 'a');
    EXPECT_FALSE(matchFilenamePattern(a100k, "**b"));
    EXPECT_TRUE(matchFilenamePattern(a100k + "b", "**b"));
    EXPECT_TRUE(matchFilenamePattern(a100k, "*a*a*a*a*a*a*a*a*a*a"));

    const std::string stars1k(1000, '*');
    const std::string a4k(4096, 'a');
    // A thousand stars before "b" against 4096 letters: with one letter swapped for a final "b"
    // the pattern matches, otherwise it fails. The "*a" version, and its unclosed set, check the
    // same with letters between the stars.
    EXPECT_FALSE(matchFilenamePattern(a4k, stars1k + "b"));
    EXPECT_TRUE(matchFilenamePattern(a4k.substr(1) + "b", stars1k + "b"));
    std::string starsAndLetters;
    for (int i = 0; i < 1000; i++) starsAndLetters += "*a";
    EXPECT_FALSE(matchFilenamePattern(a4k, starsAndLetters + "b"));
    EXPECT_EQ(errorMessageOf([&] { matchFilenamePattern(a4k, starsAndLetters + "[b"); }),
              "matchFilenamePattern: missing ]");
}

// The matcher as first written: one recursion per element, every tail of a
// star tried in turn, the shortest first. Fine for short inputs only.
bool naiveMatch(const std::string& name, std::size_t sx, const std::string& pattern, std::size_t px) {
    // A pattern used up matches only a name that is used up too.
    if (px == pattern.size()) return sx == name.size();
    char ch = pattern[px];
    // A star tries every remaining tail, shortest first, before the end of the name is checked, so
    // stars match an empty rest.
    if (ch == '*') {
        for (std::size_t i = sx; i <= name.size(); i++) {
            if (naiveMatch(name, i, pattern, px + 1)) return true;
        }
        return false;
    }
    // Every other element needs a name character, so a set met with the name used up is a mismatch
    // and raises nothing.
    if (sx == name.size()) return false;
    // Compared as signed char, so bytes 128 to 255 order below 0.
    int c = static_cast<signed char>(name[sx]);
    if (ch == '[') {
        if (++px == pattern.size()) throw ErrorException("missing ]");
        // Only "^" right after the bracket inverts, so "[^]" is an empty inverted set.
        bool inverted = pattern[px] == '^';
        if (inverted) px++;
        bool matched = false;
        while (px < pattern.size() && pattern[px] != ']') {
            // A range needs just one more character after the dash, and whether that character is
            // "]" is not checked. "[a-]" thus reads "a" to "]", then reaches the end and raises
            // missing ].
            if (px + 2 < pattern.size() && pattern[px + 1] == '-') {
                matched |= static_cast<signed char>(pattern[px]) <= c &&
                           c <= static_cast<signed char>(pattern[px + 2]);
                px += 3;
            } else {
                matched |= static_cast<signed char>(pattern[px]) == c;
                px++;
            }
        }
        // Reaching the end without "]" raises even if a member already matched, as with "a"
        // against "[a".
        if (px == pattern.size()) throw ErrorException("missing ]");
        // matched equal to inverted means the character is outside a plain set, or inside an
        // inverted one.
        if (matched == inverted) return false;
    } else if (ch != '?' && static_cast<signed char>(ch) != c) {
        return false;
    }
    // px is on the element's last character, the "]" for a set, so one more step moves past it.
    return naiveMatch(name, sx + 1, pattern, px + 1);
}

// "match", "no match" or "error": what a call gives.
template <typename Matcher>
std::string outcomeOf(Matcher match) {
    try {
        // Errors become a third outcome, so that a raised error is compared like an answer and
        // does not end the test.
        return match() ? "match" : "no match";
    } catch (const ErrorException&) {
        return "error";
    }
}

// Short random names and patterns, where a plain recursive search is the
// measure: the same answer, and the error exactly where it raised one.
TEST(MatchFilenamePattern, AgreesWithAPlainRecursiveSearch) {
    // Small alphabets make stars, sets, ranges, inversions and the signed byte 0xE9 meet often in
    // short strings.
    const std::string nameBytes = "ab-\xE9";
    const std::string patternBytes = "ab*?[]^-\xE9";
    std::uint32_t seed = 2024;
    // A linear congruential generator with a fixed seed, so every run draws the same cases;
    // shifting off the low 8 bits drops the bits that cycle fastest.
    auto next = [&seed](std::size_t bound) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<std::size_t>(seed >> 8) % bound;
    };
    for (int round = 0; round < 200000; round++) {
        std::string name, pattern;
        // Names of 0 to 6 bytes and patterns of 0 to 8, short enough for the exponential
        // reference.
        for (std::size_t n = next(7); n > 0; n--) name += nameBytes[next(nameBytes.size())];
        for (std::size_t n = next(9); n > 0; n--) pattern += patternBytes[next(patternBytes.size())];
        std::string expected = outcomeOf([&] { return naiveMatch(name, 0, pattern, 0); });
        std::string actual = outcomeOf([&] { return matchFilenamePattern(name, pattern); });
        // Stops at the first disagreement and prints the name and pattern.
        ASSERT_EQ(actual, expected) << "name \"" << name << "\", pattern \"" << pattern << "\"";
    }
}

TEST(MatchFilenamePattern, UnclosedSetRaisesOnlyWhenReachedWithNameLeft) {
    struct Case {
        std::string name, pattern;
    };
    // Each set is reached with a name character left: "a" against "[a" raises although "a" would
    // be a member, "[a-]" reads a range up to "]" and finds no closer, and after a star the set is
    // reached before the name is spent.
    const Case cases[] = {
        {"x", "["},    {"x", "[a"},  {"a", "[a"}, {"x", "[a-]"},  {"x", "[^"},
        {"x", "[a-z"}, {"ab", "a["}, {"x", "*["}, {"abc", "*b["},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " / " + c.pattern);
        EXPECT_EQ(errorMessageOf([&] { matchFilenamePattern(c.name, c.pattern); }),
                  "matchFilenamePattern: missing ]");
    }
    // The mismatch before the set ends the match first.
    EXPECT_FALSE(matchFilenamePattern("bx", "a["));
}

// ---------------------------------------------------------------------------
// File dialogs

// A file test whose back end is a pair of pipes: replies are fed before the
// call, and the command lines it sent are read back after.
class DialogTest : public FileTest {
protected:
    // FileTest's setup runs first, so getcwd gives the scratch folder in resolved form, which is
    // the text the dialog lines carry for the working directory. docs, home and notes.txt give the
    // cases a folder, a HOME and a file.
    void SetUp() override {
        FileTest::SetUp();
        char* real = getcwd(nullptr, 0);
        cwd = real;
        std::free(real);
        ASSERT_EQ(mkdir("docs", 0777), 0);
        ASSERT_EQ(mkdir("home", 0777), 0);
        writeFile("notes.txt", "x");
    }
    std::string cwd;
    LinkPipes link;
};

// The expected command: four arguments, each in double quotes, already escaped by the caller.
std::string dialogLine(const std::string& title, const std::string& mode, const std::string& path,
                       const std::string& filter) {
    return "File.openFileDialog(\"" + title + "\", \"" + mode + "\", \"" + path + "\", \"" + filter + "\")";
}

TEST_F(DialogTest, CommandLines) {
    ScopedEnv home("HOME", (dir + "/home").c_str());
    struct Case {
        const char* name;
        std::string (*show)();
        std::string title, mode, path, filter;  // as they appear in the line
    };
    // The working directory is only known once the fixture has made it.
    const std::string here = "@";
    // With no path, or ".", the working directory is sent with a slash after it. A folder gains
    // one slash, and a file or a missing name is kept, each followed by a space. Backslashes
    // become slashes, and quotes, newlines and tabs are sent as \042, \n and \t.
    const Case cases[] = {
        {"open, no arguments", [] { return openFileDialog(); }, "Open File", "load", here, ""},
        {"open, title only", [] { return openFileDialog("Choose"); }, "Choose", "load", here, ""},
        {"save, no arguments", [] { return saveFileDialog(); }, "Save file", "save", here, ""},
        {"save, title only", [] { return saveFileDialog("Keep"); }, "Keep", "save", here, ""},
        {"dot is the working directory", [] { return openFileDialog("T", ".", "*.txt"); }, "T", "load", here,
         "*.txt"},
        {"directory gains a slash", [] { return saveFileDialog("T", "docs", ""); }, "T", "save", "docs/ ",
         ""},
        {"no second slash", [] { return openFileDialog("T", "docs/", ""); }, "T", "load", "docs/ ", ""},
        {"file", [] { return openFileDialog("T", "notes.txt", ""); }, "T", "load", "notes.txt ", ""},
        {"nothing there", [] { return saveFileDialog("T", "missing/new.txt", ""); }, "T", "save",
         "missing/new.txt ", ""},
        {"backslashes become slashes", [] { return openFileDialog("T", "a\\b", ""); }, "T", "load", "a/b ",
         ""},
        {"escaped", [] { return openFileDialog("say \"hi\"\n", "it\"s\n", "x\ty"); }, "say \\042hi\\042\\n",
         "load", "it\\042s\\n ", "x\\ty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One reply is queued per case, before the call that reads it.
        link.reply("result:chosen\n");
        EXPECT_EQ(c.show(), "chosen");
        // The "@" marker stands for the working directory, known only after SetUp.
        std::string path = c.path == here ? cwd + "/ " : c.path;
        EXPECT_EQ(link.sent(), std::vector<std::string>{dialogLine(c.title, c.mode, path, c.filter)});
    }
}

TEST_F(DialogTest, TildeStartsAtTheHomeDirectory) {
    ScopedEnv home("HOME", (dir + "/home").c_str());
    // Both replies are queued up front, and each dialog takes one in turn. "~" and "~/" both start
    // in HOME, sent absolute with a single slash.
    link.reply("result:a\nresult:b\n");
    openFileDialog("T", "~", "");
    saveFileDialog("T", "~/", "");
    EXPECT_EQ(link.sent(), (std::vector<std::string>{dialogLine("T", "load", dir + "/home/ ", ""),
                                                     dialogLine("T", "save", dir + "/home/ ", "")}));
}

TEST_F(DialogTest, TheReplyIsReturnedUnchanged) {
    struct Case {
        const char* name;
        std::string replies, result;
        int events;
    };
    // The text after "result:" comes back as is: blanks and carriage return kept, and empty for a
    // cancel. The acknowledgement and a line with no known prefix are passed over, and an event
    // met while waiting is queued for later.
    const Case cases[] = {
        {"a path", "result:/home/u/a.txt\n", "/home/u/a.txt", 0},
        {"cancelled", "result:\n", "", 0},
        {"blanks and a carriage return", "result: spaced \r\n", " spaced \r", 0},
        {"acknowledgement and junk passed over", "result:___jbe___ack___\njunk\nresult:x\n", "x", 0},
        {"event queued on the way", "event:mouseWheel(1)\nresult:y\n", "y", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        link.reply(c.replies);
        EXPECT_EQ(saveFileDialog(), c.result);
        int events = 0;
        // Draining counts this case's events and leaves the queue empty for the next case.
        for (; !eventQueue().isEmpty(); events++) eventQueue().dequeue();
        EXPECT_EQ(events, c.events);
    }
}

TEST_F(DialogTest, Failures) {
    // An error reply raises with the back end's text, after the command has already been sent.
    link.reply("error:No display\n");
    EXPECT_EQ(errorMessageOf([] { openFileDialog(); }), "Java backend: No display");
    EXPECT_EQ(link.sent().size(), 1u);

    // Nothing is sent when the starting path cannot be made.
    EXPECT_EQ(errorMessageOf([] { openFileDialog("T", "~no_such_user_zq/x", ""); }),
              "expandPathname: No such user");
    // The working directory is removed under the process, so the default start path cannot be
    // found and saveFileDialog raises getcwd's error.
    ASSERT_EQ(mkdir("gone", 0777), 0);
    ASSERT_EQ(chdir("gone"), 0);
    ASSERT_EQ(rmdir((dir + "/gone").c_str()), 0);
    EXPECT_EQ(errorMessageOf([] { saveFileDialog(); }), "getCurrentDirectory: " + systemText(ENOENT));
    // The line read back by the first check is not counted again, so an empty list means neither
    // failing call sent anything.
    EXPECT_EQ(link.sent(), std::vector<std::string>{});
}

TEST(DialogEndToEnd, TheStandInAnswersTheDialogs) {
    StandInSession session;
    // The resolved folder is used for the save dialog, which starts in the working directory; the
    // open dialog's line carries the folder as session.folder() gives it.
    char* real = realpath(session.folder().c_str(), nullptr);
    std::string folder = real;
    std::free(real);
    BackEndRun run = session.run({CONSOLE_PROBE_PATH, "dialogs"}, "",
                                 "@prefix File.openFileDialog(\nresult:/picked/notes.txt\n");
    EXPECT_EQ(run.process.exitCode, 0) << run.process.err;
    std::vector<std::string> dialogs;
    // Keeps only commands starting with "File.", so other commands do not affect the check.
    for (const std::string& command : run.commands) {
        if (command.compare(0, 5, "File.") == 0) dialogs.push_back(command);
    }
    // The first dialog is answered by the script; the second asks at the
    // console, where nothing more is typed, so it is closed.
    EXPECT_EQ(dialogs, (std::vector<std::string>{
                           dialogLine("Pick \\042one\\042", "load", session.folder() + "/ ", "*.txt"),
                           dialogLine("Save file", "save", folder + "/ ", ""),
                       }));
    // The console shows each result in brackets: the scripted path first, then an empty one for
    // the save dialog asked at the console with nothing typed.
    EXPECT_EQ(run.console,
              "[/picked/notes.txt]\n[Dialog \"Save file\"] File to save, from " + folder + "/\nPath: \n[]\n");
}

}  // namespace

// Call-stack capture: the symboliser command, the pairing of its lines with
// the frames, the cleaning of a line, and the real symboliser's contract.
#include <cxxabi.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "exceptions.h"
#include "private/symboliser.h"
#include "stacktrace/call_stack.h"
#include "support/scripted_symboliser.h"
#include "support/subprocess.h"

namespace {

// An unopened file inserts nothing, so a missing file gives an empty string.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// getline drops the separator and yields no piece after a final one, so "a\0b\0" splits into two
// pieces, not three.
std::vector<std::string> splitAt(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    std::string piece;
    std::istringstream in(text);
    while (std::getline(in, piece, separator)) pieces.push_back(piece);
    return pieces;
}

std::string thisProgram() {
    char path[PATH_MAX];
    // readlink does not add a terminating null, so the length builds the string; a failed read
    // gives an empty path.
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<size_t>(length)) : "";
}

void setProgramName(std::string path) {
    exceptions::setProgramNameForStackTrace(&path[0]);
}

// The name that the loader gives the code at a hexadecimal address, demangled.
std::string nameAt(const std::string& hexAddress) {
    // strtoull in base 16 accepts the text with or without 0x; dladdr then finds the symbol that
    // contains the address.
    void* address = reinterpret_cast<void*>(std::strtoull(hexAddress.c_str(), nullptr, 16));
    Dl_info info;
    if (dladdr(address, &info) == 0 || info.dli_sname == nullptr) return "";
    int status = -1;
    // When demangling fails (status other than 0), the raw symbol name is kept; freeing a null
    // pointer does nothing.
    char* demangled = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
    std::string name = status == 0 ? demangled : info.dli_sname;
    std::free(demangled);
    return name;
}

std::vector<std::string> functionsOf(const stacktrace::call_stack& trace) {
    std::vector<std::string> names;
    for (const stacktrace::entry& frame : trace.stack) names.push_back(frame.function);
    return names;
}

bool contains(const std::vector<std::string>& names, const std::string& name) {
    for (const std::string& each : names) {
        if (each == name) return true;
    }
    return false;
}

// A scripted symboliser that answers each address with the address itself as
// the location, so that every frame shows which address its line answered.
const char* const ECHO_ADDRESSES = "shift 2; for a; do echo \"f (in m) ($a)\"; done";

// The line of this file that holds the comment "// " + marker.
int lineOf(const std::string& marker) {
    // Opens the source by the path __FILE__ gives; the result is 0 when the file or the marker is
    // missing.
    std::ifstream source(__FILE__);
    std::string line;
    // Counted from 1, as the compiler numbers source lines.
    for (int number = 1; std::getline(source, line); number++) {
        if (line.find("// " + marker) != std::string::npos) return number;
    }
    return 0;
}

// Internal linkage: the loader cannot name this frame, so captures through
// it have a frame left out.
__attribute__((noinline)) stacktrace::call_stack captureThroughUnnamedFrame() {
    stacktrace::call_stack trace(0);
    asm volatile("");
    return trace;
}

}  // namespace

__attribute__((noinline)) stacktrace::call_stack captureFromNamedFrame() {
    // The empty asm after the call keeps it out of tail position, so this frame stays on the stack
    // while the callee captures.
    stacktrace::call_stack trace = captureThroughUnnamedFrame();  // calls the unnamed frame here
    asm volatile("");
    return trace;
}

__attribute__((noinline)) stacktrace::call_stack captureDeep(int depth) {
    // captureDeep(30) puts 31 of its own frames under the capture, more than the twenty frames the
    // capture takes.
    if (depth == 0) return stacktrace::call_stack(0);
    stacktrace::call_stack trace = captureDeep(depth - 1);
    asm volatile("");
    return trace;
}

// RealSymboliser expects this function's address to be placed on the line of its closing brace,
// found by the marker comment there.
void knownFunction() {
    asm volatile("");
}  // knownFunction is here

TEST(Addr2lineClean, KeepsTheLocationText) {
    struct Case {
        const char* line;
        const char* location;
    };
    // Each line keeps the text after its last opening parenthesis, with a closing one and the
    // surrounding blanks removed; "tail)" keeps "tail", and "f (in m) ( spaced.cpp:9 )" keeps
    // spaced.cpp:9.
    const Case cases[] = {
        {"Main() (in ReverseFile) (unit.src:25)", "unit.src:25"},
        {"name (unit.src:25)", "unit.src:25"},
        {"ns::(anonymous namespace)::f(int) (in m) (a.cpp:3)", "a.cpp:3"},
        {"0x401136", "0x401136"},
        {"  word \t", "word"},
        {"?? ??:0", "?? ??:0"},
        {"", ""},
        {"name (in m) (unit.src:25) ", "unit.src:25"},
        {"tail)", "tail"},
        {"f (in m) ( spaced.cpp:9 )", "spaced.cpp:9"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(stacktrace::addr2line_clean(c.line), c.location) << c.line;
    }
}

TEST(ExecAndCapture, JoinsTheErrorStreamAndReportsTheStatus) {
    std::string output = "stale";
    // The status is the raw wait status, so exit 3 reads as 3 << 8 = 768; the output replaces
    // "stale" instead of appending to it.
    int status = stacktrace::execAndCapture("(printf 'out\\n'; printf 'err\\n' >&2; exit 3)", output);
    EXPECT_EQ(output, "out\nerr\n");
    EXPECT_EQ(status, 3 << 8);

    // 200000 bytes is more than a Linux pipe holds by default, so the capture has to keep reading
    // while the command is still writing.
    status = stacktrace::execAndCapture("head -c 200000 /dev/zero | tr '\\0' x", output);
    EXPECT_EQ(output, std::string(200000, 'x'));
    EXPECT_EQ(status, 0);
}

TEST(SymboliserCommand, PassesTheProgramPathAsOneWordAndRunsNothingInIt) {
    // The script writes its arguments, each ending in a null byte, to a file in its own folder.
    ScriptedSymboliser tool("printf '%s\\0' \"$@\" > \"$(dirname \"$0\")/arguments\"");
    std::string marker = tool.folder() + "/ran";
    const std::string paths[] = {
        "/tmp/plain/program",
        "/tmp/a folder/with  blanks/prog",
        "/tmp/it's/\"quoted\"/prog'",
        "/tmp/$(touch '" + marker + "')/`touch '" + marker + "'`/prog",
        "relative name",
        "",
    };
    for (const std::string& path : paths) {
        setProgramName(path);
        std::string output;
        void* addresses[] = {reinterpret_cast<void*>(0x401136), reinterpret_cast<void*>(0xabcdef12)};
        EXPECT_EQ(stacktrace::addr2line_all(addresses, 2, output), 0);
        std::vector<std::string> arguments = splitAt(readFile(tool.folder() + "/arguments"), '\0');
        // Expected: -o, the program path as one word (even when empty), then each address in
        // hexadecimal.
        EXPECT_EQ(arguments, (std::vector<std::string>{"-o", path, "0x401136", "0xabcdef12"})) << path;
        EXPECT_NE(access(marker.c_str(), F_OK), 0) << "the path ran a command: " << path;
    }
    setProgramName("");
}

TEST(SymboliserCommand, OtherFormsTakeTheSameAddresses) {
    // shift 2 drops -o and the program path; 0x0 shows that a null address is passed on, and the
    // warning shows that the error stream joins the output.
    ScriptedSymboliser tool("shift 2; echo \"$@\"; echo warning >&2");
    std::string output;
    stacktrace::addr2line_all(std::vector<void*>{reinterpret_cast<void*>(0x10), nullptr}, output);
    EXPECT_EQ(output, "0x10 0x0\nwarning\n");
    stacktrace::addr2line(reinterpret_cast<void*>(0xfeed), output);
    EXPECT_EQ(output, "0xfeed\nwarning\n");
}

TEST(Capture, PairsEachLineWithItsOwnAddressPastAFrameLeftOut) {
    ScriptedSymboliser tool(ECHO_ADDRESSES);
    stacktrace::call_stack trace = captureFromNamedFrame();
    std::vector<std::string> names = functionsOf(trace);
    ASSERT_TRUE(contains(names, "captureFromNamedFrame()"));
    // The unnamed frame must not appear under any name.
    for (const std::string& name : names)
        EXPECT_EQ(name.find("captureThroughUnnamedFrame"), std::string::npos);
    for (const stacktrace::entry& frame : trace.stack) {
        // Each location is the address the tool was given, so the name found there must be the
        // frame's own; a line paired with a neighbouring frame would name a different function.
        EXPECT_EQ(nameAt(frame.lineStr), frame.function) << frame.lineStr;
        EXPECT_EQ(frame.line, 0u);
        EXPECT_EQ(frame.address, nullptr);
        EXPECT_FALSE(frame.file.empty());
    }
}

TEST(Capture, LeavesLocationsEmptyWhereTheToolPrintedNoLine) {
    // The tool prints only two lines whatever the number of addresses, so later frames have
    // nothing to pair with.
    ScriptedSymboliser tool("shift 2; echo \"f (in m) ($1)\"; echo \"f (in m) ($2)\"");
    stacktrace::call_stack trace(0);
    size_t located = 0;
    while (located < trace.stack.size() && !trace.stack[located].lineStr.empty()) {
        EXPECT_EQ(nameAt(trace.stack[located].lineStr), trace.stack[located].function);
        located++;
    }
    EXPECT_GE(located, 1u);
    EXPECT_LE(located, 2u);
    // At least two frames must follow the located ones, so that the empty locations below are
    // really checked.
    ASSERT_GT(trace.stack.size(), located + 1);
    for (size_t i = located; i < trace.stack.size(); i++) EXPECT_EQ(trace.stack[i].lineStr, "") << i;
}

TEST(Capture, TakesTheInnermostTwentyFrames) {
    // $# after shift 2 counts only the addresses passed.
    ScriptedSymboliser tool("shift 2; echo $# > \"$(dirname \"$0\")/count\"");
    stacktrace::call_stack trace = captureDeep(30);
    // Of the 31 recursive frames and the capture, exactly twenty addresses reach the tool.
    EXPECT_EQ(readFile(tool.folder() + "/count"), "20\n");
    std::vector<std::string> names = functionsOf(trace);
    ASSERT_GE(names.size(), 19u);
    // Innermost the capture itself, then nothing but the recursion.
    EXPECT_EQ(names[0], "stacktrace::call_stack::call_stack(unsigned long)");
    for (size_t i = 1; i < names.size(); i++) EXPECT_EQ(names[i], "captureDeep(int)") << i;
}

// A tool that cannot run is not run at all: the shell's complaint about it
// would otherwise become the location of the innermost frame.
TEST(Capture, LeavesEveryLocationEmptyWhenTheToolCannotRun) {
    // The real path is restored before any assertion can return, so a failed check cannot leave
    // the missing path set.
    std::string realTool = stacktrace::getSymboliserPath();
    stacktrace::setSymboliserPath("/nonexistent/symboliser");
    std::string complaint;
    void* address = reinterpret_cast<void*>(0x10);
    // The shell's complaint names the missing tool; the capture that follows must not take that
    // text as a location.
    stacktrace::addr2line_all(&address, 1, complaint);
    stacktrace::call_stack trace(0);
    stacktrace::setSymboliserPath(realTool);
    EXPECT_NE(complaint.find("/nonexistent/symboliser"), std::string::npos) << complaint;
    ASSERT_FALSE(trace.stack.empty());
    for (size_t i = 0; i < trace.stack.size(); i++) EXPECT_EQ(trace.stack[i].lineStr, "") << i;
}

TEST(SymboliserPath, OnlyAnExecutableFileByItsAbsolutePathCanRun) {
    ScriptedSymboliser tool("exit 0");
    std::string script = stacktrace::getSymboliserPath();
    std::string plainFile = tool.folder() + "/plain";
    std::ofstream(plainFile) << "#!/bin/sh\n";
    struct Case {
        std::string path;
        bool canRun;
    };
    const Case cases[] = {
        {script, true},
        {"", false},
        {"sh", false},
        {"bin/sh", false},
        {"/nonexistent/symboliser", false},
        {tool.folder(), false},
        {plainFile, false},
    };
    // Only the script's absolute path can run; a bare name, a relative path, a missing file, a
    // folder and a file without execute permission cannot.
    for (const Case& c : cases) EXPECT_EQ(stacktrace::symboliserCanRun(c.path), c.canRun) << c.path;
}

TEST(RealSymboliser, WritesOneLinePerAddressInOrder) {
    std::ostringstream known;
    // Streaming a void* writes it in hexadecimal, the form the symboliser takes.
    known << reinterpret_cast<void*>(&knownFunction);
    std::string program = thisProgram();
    // Five address words, "junk" and "-e" among them: each word after the program is answered as
    // an address, and "-e" is not taken as an option.
    ProcessResult result = runProcess(
        {stacktrace::getSymboliserPath(), "-o", program, known.str(), "0x10", "junk", "-e", known.str()});
    // The final newline adds no piece, so five lines mean exactly one answer for each address.
    std::vector<std::string> lines = splitAt(result.out, '\n');
    ASSERT_EQ(lines.size(), 5u) << result.out;
    std::string expected = "knownFunction() (in test_call_stack) (test_call_stack.cpp:" +
                           std::to_string(lineOf("knownFunction is here")) + ")";
    EXPECT_EQ(lines[0], expected);
    EXPECT_EQ(lines[1], "?? ??:0");
    EXPECT_EQ(lines[2], "?? ??:0");
    EXPECT_EQ(lines[3], "?? ??:0");
    EXPECT_EQ(lines[4], expected);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exitCode, 0);
}

TEST(RealSymboliser, AnswersUnknownForAProgramItCannotRead) {
    ProcessResult result =
        runProcess({stacktrace::getSymboliserPath(), "-o", "/nonexistent/program", "0x401136", "0x10"});
    // An unreadable program still gets one unknown answer for each address, and nothing on the
    // error stream.
    EXPECT_EQ(result.out, "?? ??:0\n?? ??:0\n");
    EXPECT_EQ(result.err, "");
}

TEST(RealSymboliser, PlacesCapturedFramesInTheirSourceLines) {
    // The real tool needs this program's path to place the frames; the name is cleared again right
    // after the capture.
    setProgramName(thisProgram());
    stacktrace::call_stack trace = captureFromNamedFrame();
    setProgramName("");
    bool found = false;
    for (const stacktrace::entry& frame : trace.stack) {
        if (frame.function != "captureFromNamedFrame()") continue;
        found = true;
        // Expects the line of the call inside captureFromNamedFrame, found by its marker, not the
        // line where the function begins.
        EXPECT_EQ(frame.lineStr,
                  "test_call_stack.cpp:" + std::to_string(lineOf("calls the unnamed frame here")));
    }
    EXPECT_TRUE(found);
}

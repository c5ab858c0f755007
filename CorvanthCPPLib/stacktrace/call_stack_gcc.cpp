// Capture with glibc's backtrace and dladdr, names demangled by the C++
// runtime, locations from the symboliser.
#include "stacktrace/call_stack.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <signal.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <locale>
#include <sstream>

#include "exceptions.h"
#include "private/symboliser.h"
#include "strlib.h"

namespace stacktrace {

namespace {

const int MAX_FRAMES = 20;

void* fakeCallStackPointer = nullptr;

// One shell word that the shell passes on unchanged: the text in single
// quotes, each single quote inside written as '\'' (close, escaped quote,
// reopen). Nothing inside single quotes is expanded or split.
std::string shellWord(const std::string& text) {
    std::string word = "'";
    for (char ch : text) {
        if (ch == '\'') {
            word += "'\\''";
        } else {
            word += ch;
        }
    }
    return word + "'";
}

// " 0x..." for each address, as a stream writes a pointer ("0x" and
// lower-case hexadecimal), "0x0" included for a null one.
std::string addressList(void** addresses, int count) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << std::hex;
    for (int i = 0; i < count; i++) {
        out << " 0x" << reinterpret_cast<std::uintptr_t>(addresses[i]);
    }
    return out.str();
}

// The code through which a signal handler returns, which the C library
// registers with every handler it installs; null before any handler was
// installed, and where the kernel supplies that code itself.
void* signalReturnTrampoline() {
    struct sigaction current;
    if (sigaction(SIGSEGV, nullptr, &current) != 0) return nullptr;
    return reinterpret_cast<void*>(current.sa_restorer);
}

// Moves each return address back by one byte, into its call instruction:
// when the call never returns (a throw, error, abort) the return address can
// already lie in the next function. Two addresses are exact and stay: the
// signal trampoline's own and that of the frame the signal interrupted,
// which comes right after it and is the faulting instruction itself (often
// the first of its function).
void moveIntoCalls(void** addresses, int count) {
    void* trampoline = signalReturnTrampoline();
    bool interrupted = false;
    for (int i = 0; i < count; i++) {
        bool isTrampoline = trampoline != nullptr && addresses[i] == trampoline;
        if (!isTrampoline && !interrupted) addresses[i] = static_cast<char*>(addresses[i]) - 1;
        interrupted = isTrampoline;
    }
}

}  // namespace

call_stack::call_stack(size_t) {
    void* addresses[MAX_FRAMES];
    int count = backtrace(addresses, MAX_FRAMES);
    if (count <= 0) return;
    moveIntoCalls(addresses, count);

    // A tool that cannot run leaves every location empty, which the report
    // then explains, rather than the shell's complaint becoming a location.
    std::string output;
    if (symboliserCanRun(getSymboliserPath())) addr2line_all(addresses, count, output);
    std::vector<std::string> lines = stringSplit(output, "\n", -1);

    for (int i = 0; i < count; i++) {
        Dl_info info;
        if (dladdr(addresses[i], &info) == 0) continue;
        if (info.dli_fname == nullptr || info.dli_sname == nullptr) continue;
        int status = -1;
        char* demangled = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
        entry frame;
        frame.file = info.dli_fname;
        frame.function = status == 0 && demangled != nullptr ? demangled : info.dli_sname;
        // Line i always answers address i, even after a frame left out above.
        if (static_cast<size_t>(i) < lines.size()) frame.lineStr = addr2line_clean(lines[i]);
        std::free(demangled);
        stack.push_back(frame);
    }
}

call_stack::~call_stack() = default;

int addr2line_all(void** addresses, int count, std::string& output) {
    std::string command = shellWord(getSymboliserPath()) + " -o " +
                          shellWord(exceptions::getProgramNameForStackTrace()) +
                          addressList(addresses, count);
    return execAndCapture(command, output);
}

int addr2line_all(std::vector<void*> addresses, std::string& output) {
    return addr2line_all(addresses.data(), static_cast<int>(addresses.size()), output);
}

int addr2line(void* frameAddress, std::string& output) {
    return addr2line_all(&frameAddress, 1, output);
}

int execAndCapture(std::string command, std::string& output) {
    // Static, so that a capture in a signal handler does not put 64 KiB on a
    // stack that may be nearly exhausted.
    static char buffer[65536];
    command += " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return -1;
    output.clear();
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    return pclose(pipe);
}

std::string addr2line_clean(std::string text) {
    std::string::size_type open = text.rfind(" (");
    if (open != std::string::npos) text = text.substr(open + 2);
    std::string::size_type close = text.rfind(')');
    if (close != std::string::npos) text = text.substr(0, close);
    return trim(text);
}

void* getFakeCallStackPointer() {
    return fakeCallStackPointer;
}

void setFakeCallStackPointer(void* pointer) {
    fakeCallStackPointer = pointer;
}

void prepareCapture() {
    void* frame;
    backtrace(&frame, 1);
}

}  // namespace stacktrace

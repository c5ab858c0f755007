// Path names, their expansion and file-name patterns on any text. The first
// byte gives the length of the name (cut to what the input holds); the rest
// of the input is a pattern, and also the extension given to defaultExtension.
//
// The promises checked: getHead, a separator and getTail give back the name
// (with "/" as the head of a name whose only separator starts it); getRoot
// and getExtension give back the name, and the extension is a dot and what
// follows it in the last component; defaultExtension supplies or forces the
// extension; expandPathname turns every backslash into a slash and puts the
// home directory named by a leading tilde in front of the rest, or raises
// "expandPathname: No such user"; matchFilenamePattern returns or raises
// "matchFilenamePattern: missing ]", matches a pattern without wildcards
// exactly, matches the name with each character replaced by "?" or by a set
// holding it, and keeps a match when a "*" is added at either end.
#include <pwd.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <string>

#include "error.h"
#include "filelib.h"
#include "oracle.h"

namespace {

const char* const SEPARATORS = "/\\";

bool isSeparator(char ch) {
    return ch == '/' || ch == '\\';
}

std::string withSlashes(std::string text) {
    for (char& ch : text) {
        if (ch == '\\') ch = '/';
    }
    return text;
}

void checkHeadAndTail(const std::string& name) {
    const std::string head = getHead(name);
    const std::string tail = getTail(name);
    require(tail.find_first_of(SEPARATORS) == std::string::npos, "the tail holds no separator", name);
    if (head.empty()) {
        require(tail == name, "a name without separator is all tail", name);
        return;
    }
    const std::size_t cut = head.size();
    const bool joined = cut < name.size() && isSeparator(name[cut]) && name.compare(0, cut, head) == 0 &&
                        name.compare(cut + 1, std::string::npos, tail) == 0;
    const bool rooted = head == "/" && isSeparator(name[0]) && name.compare(1, std::string::npos, tail) == 0;
    require(joined || rooted, "head, separator and tail give back the name", name);
}

void checkRootAndExtension(const std::string& name, const std::string& ext) {
    const std::string root = getRoot(name);
    const std::string extension = getExtension(name);
    require(root + extension == name, "root and extension give back the name", name);
    require(extension.empty() == (getTail(name).find('.') == std::string::npos),
            "a name has an extension exactly when its last component holds a dot", name);
    require(extension.empty() || (extension[0] == '.' && extension.find('.', 1) == std::string::npos &&
                                  extension.find_first_of(SEPARATORS) == std::string::npos),
            "the extension is the last dot and what follows it", name);

    std::string expected = name;
    if (!ext.empty() && ext[0] == '*') {
        expected = root + ext.substr(1);
    } else if (extension.empty()) {
        expected = name + ext;
    }
    require(defaultExtension(name, ext) == expected, "defaultExtension supplies or forces the extension",
            name + " | " + ext);
}

// The home directory a leading "~" or "~user" stands for, or false when
// there is none to be found.
bool homeFor(const std::string& user, std::string& home) {
    if (user.empty()) {
        if (const char* value = std::getenv("HOME")) {
            home = value;
            return true;
        }
    }
    // No user name in the password database holds a NUL byte.
    if (user.find('\0') != std::string::npos) return false;
    const struct passwd* entry = user.empty() ? getpwuid(getuid()) : getpwnam(user.c_str());
    if (entry == nullptr || entry->pw_dir == nullptr) return false;
    home = entry->pw_dir;
    return true;
}

void checkExpansion(const std::string& name) {
    std::string expected = name;
    bool known = true;
    if (!name.empty() && name[0] == '~') {
        std::string::size_type end = name.find_first_of(SEPARATORS, 1);
        if (end == std::string::npos) end = name.size();
        std::string home;
        known = homeFor(name.substr(1, end - 1), home);
        expected = home + name.substr(end);
    }
    try {
        const std::string expanded = expandPathname(name);
        require(known, "a name whose user is unknown does not expand", name);
        require(expanded == withSlashes(expected), "the expansion is the home directory and the rest", name);
    } catch (const ErrorException& ex) {
        require(ex.getMessage() == "expandPathname: No such user", "expansion raises only for a user", name);
        require(!known, "a known user's name expands", name);
    }
}

// Matches, and checks that a raised error is the missing-bracket one on a
// pattern that holds a set. Sets raised when it raised.
bool matches(const std::string& name, const std::string& pattern, bool& raised) {
    raised = false;
    try {
        return matchFilenamePattern(name, pattern);
    } catch (const ErrorException& ex) {
        require(ex.getMessage() == "matchFilenamePattern: missing ]",
                "the matcher raises only for a missing ]", name + " | " + pattern);
        require(pattern.find('[') != std::string::npos, "only a set can be left open",
                name + " | " + pattern);
        raised = true;
        return false;
    }
}

// Patterns that must match the name: each character as "?", and each as a
// set that holds it ("[c]" or the range "[c-c]"; "]" and "^" cannot open a
// set as members, so they stay "?").
void checkPatternsBuiltFromTheName(const std::string& name) {
    std::string anyChars;
    std::string sets;
    for (std::size_t i = 0; i < name.size(); i++) {
        const char ch = name[i];
        anyChars += '?';
        if (ch == ']' || ch == '^') {
            sets += '?';
        } else if (i % 2 == 0) {
            sets += std::string("[") + ch + "]";
        } else {
            sets += std::string("[") + ch + "-" + ch + "]";
        }
    }
    bool raised = false;
    require(matches(name, anyChars, raised), "one ? per character matches", name);
    require(matches(name, sets, raised), "a set holding each character matches", name + " | " + sets);
    require(matches(name, "*", raised), "* matches every name", name);
    if (name.find_first_of("*?[") == std::string::npos) {
        require(matches(name, name, raised), "a name without wildcards matches itself", name);
    }
}

// The matcher tries every way of spreading the name over the stars, which
// grows as the binomial coefficient (length + stars choose stars): inputs
// beyond the bound below are skipped so that each run stays short.
bool cheapEnough(const std::string& name, const std::string& pattern) {
    std::size_t stars = 1;  // one more for the star added by the checks
    for (char ch : pattern) stars += ch == '*';
    double ways = 1;
    for (std::size_t k = 1; k <= stars && ways <= 1e5; k++) ways = ways * (name.size() + k) / k;
    return ways <= 1e5;
}

void checkFuzzedPattern(const std::string& name, const std::string& pattern) {
    if (!cheapEnough(name, pattern)) return;
    bool raised = false;
    const bool matched = matches(name, pattern, raised);
    const std::string both = name + " | " + pattern;
    if (pattern.find_first_of("*[") == std::string::npos) {
        bool same = pattern.size() == name.size();
        for (std::size_t i = 0; same && i < name.size(); i++) {
            same = pattern[i] == '?' || pattern[i] == name[i];
        }
        require(!raised && matched == same, "a pattern of plain characters and ? matches them one by one",
                both);
    }
    if (matched) {
        bool raisedAgain = false;
        require(matches(name, "*" + pattern, raisedAgain) && matches(name, pattern + "*", raisedAgain),
                "a star added at either end keeps a match", both);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t nameLength = input.empty() ? 0 : static_cast<unsigned char>(input[0]);
    const std::string name = input.substr(input.empty() ? 0 : 1, nameLength);
    const std::string rest = input.size() > 1 + name.size() ? input.substr(1 + name.size()) : "";

    checkHeadAndTail(name);
    checkRootAndExtension(name, rest);
    checkExpansion(name);
    checkPatternsBuiltFromTheName(name);
    checkFuzzedPattern(name, rest);
    return 0;
}

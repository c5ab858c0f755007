#include "filelib.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <utility>

#include "error.h"
#include "platform.h"
#include "private/systempath.h"

using namespace corvanth_detail;

static constexpr PlatformHandle pp{};

namespace {

bool isSeparator(char ch) {
    return ch == '/' || ch == '\\';
}

// Index of the last dot after the last separator, or npos.
std::string::size_type extensionDot(const std::string& filename) {
    std::string::size_type dot = std::string::npos;
    for (std::string::size_type i = 0; i < filename.size(); i++) {
        if (filename[i] == '.') {
            dot = i;
        } else if (isSeparator(filename[i])) {
            dot = std::string::npos;
        }
    }
    return dot;
}

std::string::size_type lastSeparator(const std::string& filename) {
    return filename.find_last_of("/\\");
}

}  // namespace

std::string getRoot(std::string filename) {
    return filename.substr(0, extensionDot(filename));
}

std::string getExtension(std::string filename) {
    std::string::size_type dot = extensionDot(filename);
    return dot == std::string::npos ? "" : filename.substr(dot);
}

std::string getHead(std::string filename) {
    std::string::size_type sep = lastSeparator(filename);
    if (sep == std::string::npos) return "";
    if (sep == 0) return "/";
    return filename.substr(0, sep);
}

std::string getTail(std::string filename) {
    std::string::size_type sep = lastSeparator(filename);
    return sep == std::string::npos ? filename : filename.substr(sep + 1);
}

std::string defaultExtension(std::string filename, std::string ext) {
    bool forced = !ext.empty() && ext[0] == '*';
    if (forced) ext = ext.substr(1);
    std::string::size_type dot = extensionDot(filename);
    if (dot == std::string::npos) {
        forced = true;
        dot = filename.size();
    }
    return forced ? filename.substr(0, dot) + ext : filename;
}

std::string expandPathname(std::string filename) {
    return pp->expandPathname(filename);
}

std::string getDirectoryPathSeparator() {
    return pp->getDirectoryPathSeparator();
}

std::string getSearchPathSeparator() {
    return pp->getSearchPathSeparator();
}

namespace {

// std::ifstream opens a directory on Linux and fails only at the first read,
// so a directory is turned away here: it never counts as an opened file.
bool openForReading(std::ifstream& stream, const std::string& path) {
    stream.open(systemPath(path), std::ios::in);
    if (!stream.fail() && pp->isDirectory(path)) {
        stream.close();
        stream.setstate(std::ios::failbit);
    }
    return !stream.fail();
}

template <typename FileStream>
std::string promptUntilOpen(FileStream& stream, std::string prompt, const char* defaultPrompt) {
    while (true) {
        std::cout << prompt;
        std::string filename;
        if (!std::getline(std::cin, filename)) {
            stream.setstate(std::ios::failbit);
            error("promptUserForFile: the input ended before a file could be opened");
        }
        if (openFile(stream, filename)) return filename;
        stream.clear();
        std::cout << "Unable to open that file.  Try again." << std::endl;
        if (prompt.empty()) prompt = defaultPrompt;
    }
}

// The size of a regular file, or 0 when it is unknown. Only a hint: the
// file may change before it is read.
std::streamsize sizeHint(const std::string& filename) {
    struct stat info;
    if (stat(systemPath(filename), &info) != 0 || !S_ISREG(info.st_mode)) return 0;
    return info.st_size;
}

// Appends the rest of the file to text, reading straight into the string so
// that a file of known size costs a single read. False when a read fails.
bool appendRest(std::ifstream& file, std::streamsize expected, std::string& text) {
    const std::streamsize minimumChunk = 64 * 1024;
    std::streamsize chunk = std::max(expected + 1, minimumChunk);
    while (true) {
        std::string::size_type start = text.size();
        text.resize(start + chunk);
        file.read(&text[start], chunk);
        text.resize(start + file.gcount());
        if (file.gcount() < chunk) return !file.bad();
        chunk = std::max<std::streamsize>(text.size(), minimumChunk);
    }
}

}  // namespace

bool openFile(std::ifstream& stream, std::string filename) {
    stream.clear();
    return openForReading(stream, expandPathname(filename));
}

bool openFile(std::ofstream& stream, std::string filename) {
    stream.clear();
    stream.open(systemPath(expandPathname(filename)), std::ios::out);
    return !stream.fail();
}

std::string promptUserForFile(std::ifstream& stream, std::string prompt) {
    return promptUntilOpen(stream, prompt, "Input file: ");
}

std::string promptUserForFile(std::ofstream& stream, std::string prompt) {
    return promptUntilOpen(stream, prompt, "Output file: ");
}

void readEntireFile(std::istream& is, Vector<std::string>& lines) {
    lines.clear();
    std::string line;
    while (std::getline(is, line)) lines.add(line);
}

void readEntireFile(std::istream& is, std::vector<std::string>& lines) {
    lines.clear();
    std::string line;
    while (std::getline(is, line)) lines.push_back(line);
}

bool readEntireFile(std::string filename, std::string& out) {
    std::ifstream file;
    if (!openForReading(file, filename)) return false;
    std::string text;
    if (!appendRest(file, sizeHint(filename), text)) return false;
    out = std::move(text);
    return true;
}

std::string readEntireFile(std::string filename) {
    std::string text;
    if (!readEntireFile(filename, text)) {
        error("readEntireFile: file not found or cannot be opened: " + filename);
    }
    return text;
}

namespace {

// Appends the directories of a search path to list. The separator is ";"
// when the path holds one, otherwise ":"; empty pieces are skipped.
void splitPath(std::string path, Vector<std::string>& list) {
    char separator = path.find(';') == std::string::npos ? ':' : ';';
    path += separator;
    std::string::size_type start = 0;
    for (std::string::size_type end; (end = path.find(separator, start)) != std::string::npos;
         start = end + 1) {
        if (end > start) list.add(path.substr(start, end - start));
    }
}

template <typename FileStream>
std::string openFirstOnPath(FileStream& stream, const std::string& path, const std::string& filename) {
    Vector<std::string> directories;
    splitPath(path, directories);
    for (const std::string& directory : directories) {
        std::string candidate = directory + "/" + filename;
        if (openFile(stream, candidate)) return candidate;
    }
    return "";
}

}  // namespace

std::string openOnPath(std::ifstream& stream, std::string path, std::string filename) {
    return openFirstOnPath(stream, path, filename);
}

std::string openOnPath(std::ofstream& stream, std::string path, std::string filename) {
    return openFirstOnPath(stream, path, filename);
}

std::string findOnPath(std::string path, std::string filename) {
    std::ifstream stream;
    std::string result = openOnPath(stream, path, filename);
    if (!result.empty()) stream.close();
    return result;
}

namespace {

// Pattern and name bytes compare as signed values on every target, so in a
// range bytes 128 to 255 order before byte 0.
int byteAt(const std::string& text, std::string::size_type index) {
    return static_cast<signed char>(text[index]);
}

// Tests c against the bracket set that opens at px, leaving px on the
// closing "]". A member whose second character is "-" with one more
// character after it is a range, even when that character is the "]".
bool bracketSetMatches(const std::string& pattern, std::string::size_type& px, int c) {
    const std::string::size_type plen = pattern.size();
    px++;
    if (px == plen) error("matchFilenamePattern: missing ]");
    bool inverted = pattern[px] == '^';
    if (inverted) px++;
    bool matched = false;
    while (px < plen && pattern[px] != ']') {
        if (px + 2 < plen && pattern[px + 1] == '-') {
            if (byteAt(pattern, px) <= c && c <= byteAt(pattern, px + 2)) matched = true;
            px += 3;
        } else {
            if (byteAt(pattern, px) == c) matched = true;
            px++;
        }
    }
    if (px == plen) error("matchFilenamePattern: missing ]");
    return matched != inverted;
}

// Tests c against the pattern element at px (anything but a "*") and moves
// px past that element.
bool elementMatches(const std::string& pattern, std::string::size_type& px, int c) {
    bool matched = pattern[px] == '[' ? bracketSetMatches(pattern, px, c)
                                      : pattern[px] == '?' || byteAt(pattern, px) == c;
    px++;
    return matched;
}

}  // namespace

// Every element but "*" takes exactly one name character, so when the
// pattern after a star fails from every tail the star can give it, no choice
// of an earlier star can help: an earlier star only makes the later one start
// further on. Only the last star reached is ever backed up to, one character
// at a time (the shortest tail first), and the whole match needs no stack and
// at most name length times pattern length steps.
//
// An unclosed "[" runs to the end of the pattern, so a pattern that holds one
// can never match. It raises the error as soon as it is reached with a name
// character left; no other outcome depends on the order in which tails are
// tried.
bool matchFilenamePattern(std::string filename, std::string pattern) {
    using Index = std::string::size_type;
    const Index slen = filename.size();
    const Index plen = pattern.size();
    const Index noStar = std::string::npos;
    Index sx = 0;
    Index px = 0;
    Index afterStar = noStar;  // the pattern index after the last star reached
    Index tail = 0;            // where the name's part after that star starts
    while (true) {
        if (px == plen) {
            if (sx == slen) return true;
        } else if (pattern[px] == '*') {
            afterStar = ++px;
            tail = sx;
            continue;
        } else if (sx < slen && elementMatches(pattern, px, byteAt(filename, sx))) {
            sx++;
            continue;
        }
        if (afterStar == noStar || tail == slen) return false;
        sx = ++tail;
        px = afterStar;
    }
}

bool fileExists(std::string filename) {
    return pp->fileExists(filename);
}

bool isFile(std::string filename) {
    return pp->isFile(filename);
}

bool isDirectory(std::string filename) {
    return pp->isDirectory(filename);
}

bool isSymbolicLink(std::string filename) {
    return pp->isSymbolicLink(filename);
}

void setCurrentDirectory(std::string path) {
    pp->setCurrentDirectory(expandPathname(path));
}

std::string getCurrentDirectory() {
    return pp->getCurrentDirectory();
}

void createDirectory(std::string path) {
    pp->createDirectory(path);
}

namespace {

// Folders that already exist are passed over: the root folder cannot be
// made again (createDirectory drops its only slash), and an existing folder
// must never make the chain fail.
void createMissingDirectory(const std::string& path) {
    if (!isDirectory(path)) createDirectory(path);
}

}  // namespace

void createDirectoryPath(std::string path) {
    if (path.empty()) return;
    path = expandPathname(path);
    const char separator = getDirectoryPathSeparator()[0];
    for (std::string::size_type k = path.find(separator, 1); k != std::string::npos;
         k = path.find(separator, k + 1)) {
        createMissingDirectory(path.substr(0, k));
    }
    createMissingDirectory(path);
}

void deleteFile(std::string filename) {
    std::remove(systemPath(expandPathname(filename)));
}

void renameFile(std::string oldname, std::string newname) {
    std::rename(systemPath(expandPathname(oldname)), systemPath(expandPathname(newname)));
}

void listDirectory(std::string path, std::vector<std::string>& list) {
    pp->listDirectory(path, list);
}

void listDirectory(std::string path, Vector<std::string>& list) {
    std::vector<std::string> names;
    pp->listDirectory(path, names);
    list.clear();
    for (const std::string& name : names) list.add(name);
}

std::string openFileDialog() {
    return openFileDialog("Open File", "", "");
}

std::string openFileDialog(std::string title) {
    return openFileDialog(title, "", "");
}

std::string openFileDialog(std::string title, std::string path, std::string filter) {
    return pp->openFileDialog(title, "load", expandPathname(path), filter);
}

std::string saveFileDialog() {
    return saveFileDialog("Save file", "", "");
}

std::string saveFileDialog(std::string title) {
    return saveFileDialog(title, "", "");
}

std::string saveFileDialog(std::string title, std::string path, std::string filter) {
    return pp->openFileDialog(title, "save", expandPathname(path), filter);
}

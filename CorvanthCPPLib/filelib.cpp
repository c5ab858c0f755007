#include "filelib.h"

#include "platform.h"

static Platform* pp = getPlatform();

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

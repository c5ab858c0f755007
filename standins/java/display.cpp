#include "display.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "picture.h"
#include "replacefile.h"

namespace {

const char PICTURES_VARIABLE[] = "CORVANTH_JAVA_PICTURES";
const char DEFAULT_PICTURE_FOLDER[] = "corvanth-windows";

std::string absolute(const std::string& path) {
    std::unique_ptr<char, void (*)(void*)> full(realpath(path.c_str(), nullptr), std::free);
    return full ? full.get() : path;
}

}  // namespace

Display::Display(Console& screen, const std::string& name) : console(screen), programName(name) {}

std::string Display::pictureFolder() {
    const char* folder = std::getenv(PICTURES_VARIABLE);
    return folder != nullptr && *folder != '\0' ? folder : DEFAULT_PICTURE_FOLDER;
}

void Display::repaint(const std::string& id) {
    if (Window* w = shown.window(id)) {
        w->changed = true;
        writePicture(*w);
    }
}

void Display::closeWindow(const std::string& id) {
    Window* w = shown.window(id);
    if (w == nullptr) return;
    writePicture(*w);
    shown.closeWindow(id);
}

void Display::showChanges() {
    for (const std::string& id : shown.openWindows()) writePicture(*shown.window(id));
}

bool Display::prepareFolder() {
    if (folderReady) return true;
    if (folderFailed) return false;
    std::string folder = pictureFolder();
    struct stat info;
    if (mkdir(folder.c_str(), 0777) != 0 &&
        !(errno == EEXIST && stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode))) {
        console.note("[The windows can't be shown: the folder " + folder +
                     " can't be made: " + std::strerror(errno) + ".]");
        folderFailed = true;
        return false;
    }
    folderReady = true;
    return true;
}

// The path of the window's files without their extension.
std::string Display::pathWithoutExtension(const Window& window) const {
    std::string name = programName.empty() ? "window" : programName + "-window";
    for (char& ch : name) {
        if (ch == '/') ch = '_';
    }
    return pictureFolder() + "/" + name + "-" + std::to_string(window.number);
}

namespace {

// A file name as a relative URL, which is also safe inside an HTML
// attribute: every byte but letters, digits and "-._~" percent-encoded.
std::string urlOf(const std::string& name) {
    static const char HEX[] = "0123456789ABCDEF";
    std::string url;
    for (char ch : name) {
        auto byte = static_cast<unsigned char>(ch);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
            ch == '-' || ch == '.' || ch == '_' || ch == '~') {
            url += ch;
        } else {
            url += '%';
            url += HEX[byte >> 4];
            url += HEX[byte & 0xF];
        }
    }
    return url;
}

// A page that shows the picture and reloads itself about once a second, so
// that a browser follows the window as it changes.
std::string liveView(const std::string& pictureName, int number) {
    std::string title = "Window " + std::to_string(number);
    return "<!DOCTYPE html>\n"
           "<html><head><meta charset=\"utf-8\"><meta http-equiv=\"refresh\" content=\"1\">"
           "<title>" +
           title +
           "</title></head>\n"
           "<body style=\"margin:8px;background:#e0e0e0\"><img src=\"" +
           urlOf(pictureName) + "\" alt=\"" + title + "\"></body></html>\n";
}

}  // namespace

void Display::writePicture(Window& window) {
    shown.markChangedWindows();
    if (!window.changed || !window.visible || !prepareFolder()) return;
    std::string base = pathWithoutExtension(window);
    bool first = !window.shownOnce;
    std::string picture = base + ".svg";
    std::string page = base + ".html";
    std::string pictureName = picture.substr(picture.rfind('/') + 1);
    if (!replaceFile(picture, pictureOfWindow(shown, window)) ||
        (first && !replaceFile(page, liveView(pictureName, window.number)))) {
        console.note("[The windows can't be shown: " + base + " can't be written.]");
        folderFailed = true;
        folderReady = false;
        return;
    }
    window.changed = false;
    window.shownOnce = true;
    if (first) {
        console.note("[Window " + std::to_string(window.number) + ": open " + absolute(page) +
                     " in a browser to watch it.]");
    }
}

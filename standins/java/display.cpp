#include "display.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "bands.h"
#include "picture.h"
#include "replacefile.h"
#include "text.h"

namespace {

const char PICTURES_VARIABLE[] = "CORVANTH_JAVA_PICTURES";
const char DEFAULT_PICTURE_FOLDER[] = "corvanth-windows";

std::string absolute(const std::string& path) {
    std::unique_ptr<char, void (*)(void*)> full(realpath(path.c_str(), nullptr), std::free);
    return full ? full.get() : path;
}

// Runs of one program in one folder at the same time that can each have
// pages of their own; one more finds the folder full.
const int RUNS_SHARING_A_FOLDER = 1000;

// What the names of a run's files begin with: "NAME-window" for the first
// run of the program that holds the folder at the time, "NAME-run2-window"
// for a second one, and so on; without "NAME-" for a program without a name.
std::string runPrefix(const std::string& programName, int run) {
    std::string name = programName;
    for (char& ch : name) {
        if (ch == '/') ch = '_';
    }
    if (!name.empty()) name += "-";
    if (run > 1) name += "run" + std::to_string(run) + "-";
    return name + "window";
}

// Takes the lock file at path for as long as this process lives: the system
// lets it go when the process ends, however it ends, so that a later run
// takes the same names again. -1 when another process holds it, or the
// path is no regular file that can be made or opened there (a symbolic
// link is not followed). A file system without locks gives the file
// unlocked, as a run alone in its folder would use it.
int lockRun(const std::string& path) {
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) return -1;
    struct stat info;
    bool held = fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
                (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK);
    if (held) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

Display::Display(Console& screen, const std::string& name, const Interactors& interactors)
    : console(screen), programName(name), controls(interactors) {}

Display::~Display() {
    if (namesLock >= 0) close(namesLock);
}

std::string Display::pictureFolder() {
    const char* folder = std::getenv(PICTURES_VARIABLE);
    return folder != nullptr && *folder != '\0' ? folder : DEFAULT_PICTURE_FOLDER;
}

void Display::tellUnknownRegion(const std::string& name) {
    if (!unknownRegionsTold.insert(upperCase(name)).second) return;
    std::string known;
    for (int side = 0; side < Regions::SIDES; side++) {
        if (side > 0) known += side + 1 == Regions::SIDES ? " and " : ", ";
        known += Regions::NAMES[side];
    }
    console.note("[" + shownQuoted(name) + " is not a region the stand-in knows, which are " + known +
                 ": nothing placed there is shown, but a control placed there is still used by its number.]");
}

void Display::repaint(const std::string& id) {
    if (shown.window(id) != nullptr && writePicture(id)) refreshPages();
}

void Display::closeWindow(const std::string& id) {
    Window* w = shown.window(id);
    if (w == nullptr) return;
    bool written = writePicture(id);
    shown.closeWindow(id);
    picturesWritten.erase(id);
    if (written) refreshPages();
}

void Display::showChanges() {
    bool written = false;
    for (const std::string& id : shown.openWindows()) written = writePicture(id) || written;
    if (written) refreshPages();
}

void Display::programEnded() {
    ended = true;
    refreshPages();
}

bool Display::prepareFolder() {
    if (folderReady) return true;
    if (folderFailed) return false;
    std::string folder = pictureFolder();
    struct stat info;
    if (mkdir(folder.c_str(), 0777) != 0 &&
        !(errno == EEXIST && stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode))) {
        console.note("[The windows can't be shown: this folder can't be made (" +
                         std::string(std::strerror(errno)) + "):]",
                     folder);
        folderFailed = true;
        return false;
    }
    if (!claimNames(folder)) {
        console.note("[The windows can't be shown: no names are left for this run's pages in this folder:]",
                     folder);
        folderFailed = true;
        return false;
    }
    folderReady = true;
    return true;
}

// Another run of the program that shows its windows in the same folder
// keeps its pages: each run holds the lock of the names it writes, and the
// first names that no running program holds are this run's.
bool Display::claimNames(const std::string& folder) {
    if (!filePrefix.empty()) return true;
    for (int run = 1; run <= RUNS_SHARING_A_FOLDER; run++) {
        std::string prefix = runPrefix(programName, run);
        namesLock = lockRun(folder + "/." + prefix + ".lock");
        if (namesLock >= 0) {
            filePrefix = prefix;
            return true;
        }
    }
    return false;
}

// The path of the window's files without their extension.
std::string Display::pathWithoutExtension(const Window& window) const {
    return pictureFolder() + "/" + filePrefix + "-" + std::to_string(window.number);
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

// How many windows bear each title.
std::map<std::string, int> titleCounts(const std::map<std::string, Window>& windows) {
    std::map<std::string, int> counts;
    for (const auto& entry : windows) counts[entry.second.title]++;
    return counts;
}

// A page's title: the window's own, with its number when another window
// bears the same title, or "Window N" when it has none.
std::string pageTitle(const Window& window, const std::map<std::string, int>& titles) {
    std::string number = std::to_string(window.number);
    if (window.title.empty()) return "Window " + number;
    if (titles.at(window.title) > 1) return window.title + " (window " + number + ")";
    return window.title;
}

// The page's ground: a slate grey, dark enough that the light grey bands
// around a window's canvas stand out from it at a glance (a contrast of
// more than 3 to 1), and light enough for black text.
const char PAGE_GROUND[] = "#6E7B8B";

// A page that shows the picture and, while the program runs, reloads
// itself about once a second, so that a browser follows the window as it
// changes.
std::string liveView(const std::string& pictureName, const std::string& title, bool ended) {
    std::string text = xmlText(title);
    return "<!DOCTYPE html>\n"
           "<html><head><meta charset=\"utf-8\">" +
           std::string(ended ? "" : "<meta http-equiv=\"refresh\" content=\"1\">") + "<title>" + text +
           "</title></head>\n"
           "<body style=\"margin:8px;background:" +
           PAGE_GROUND + "\">" +
           (ended ? "<p>The program has ended. The window as it was last shown:</p>" : "") + "<img src=\"" +
           urlOf(pictureName) + "\" alt=\"" + text + "\"></body></html>\n";
}

}  // namespace

void Display::cannotWrite(const Window& window) {
    console.note("[The windows can't be shown: the files that begin with this path can't be written:]",
                 pathWithoutExtension(window));
    folderFailed = true;
    folderReady = false;
}

// The page is written only when its text changes: a title, a window that
// comes to share it, the program's end.
bool Display::writePage(const std::string& id, const Window& window,
                        const std::map<std::string, int>& titles) {
    std::string picture = pathWithoutExtension(window) + ".svg";
    std::string page = liveView(picture.substr(picture.rfind('/') + 1), pageTitle(window, titles), ended);
    std::string& written = pages[id];
    if (page == written) return true;
    if (!replaceFile(pathWithoutExtension(window) + ".html", page)) return false;
    written = page;
    return true;
}

void Display::refreshPages() {
    std::map<std::string, int> titles = titleCounts(shown.windows());
    for (const auto& entry : shown.windows()) {
        if (!entry.second.shownOnce || folderFailed) continue;
        if (!writePage(entry.first, entry.second, titles)) cannotWrite(entry.second);
    }
}

// True when the picture has been written. A window that changed is drawn,
// but its file is left alone when the drawing is the picture written last
// (an object moved to where it stood, a pixel painted its own colour):
// a viewer reloads nothing, and a large picture costs no write.
bool Display::writePicture(const std::string& id) {
    shown.markChangedWindows();
    Window& window = *shown.window(id);
    // The bands are worked out afresh, as the controls in them change
    // without the scene knowing: a window whose bands look different has
    // changed.
    Surround bands = bandsAround(shown, controls, placed, id, window.width, window.height);
    std::string& drawnBefore = bandsShown[id];
    if (bands.drawing != drawnBefore) window.changed = true;
    if (!window.changed || !window.visible || !prepareFolder()) return false;
    std::string base = pathWithoutExtension(window);
    bool first = !window.shownOnce;
    drawPictureOfWindow(shown, window, bands, pictureText);
    std::string& lastWritten = picturesWritten[id];
    bool same = !first && pictureText == lastWritten;
    if (!same && (!replaceFile(base + ".svg", pictureText) ||
                  (first && !writePage(id, window, titleCounts(shown.windows()))))) {
        cannotWrite(window);
        return false;
    }
    window.changed = false;
    window.shownOnce = true;
    drawnBefore = bands.drawing;
    if (same) return false;
    lastWritten.swap(pictureText);
    if (first) {
        console.note(
            "[Window " + std::to_string(window.number) + ": to watch it, open this page in a browser:]",
            absolute(base + ".html"));
    }
    return true;
}

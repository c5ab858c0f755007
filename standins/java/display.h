// The stand-in's screen for graphics: it keeps the scene that the program's
// commands describe, answers the graphics queries from it, keeps the
// program's timers, and shows each visible window as an SVG picture in a
// folder, with a page beside it that a browser keeps showing as it changes
// (README.md: "Windows"). Pictures are rewritten whenever the program
// repaints or waits (an event request, a pause, a console read) and when
// the program ends, each only when its window has changed, its regions or
// the controls and labels in them included, and its new picture differs
// from the one written last. A page carries its window's title, and says
// when the program has ended. Runs of one program in one folder at the same
// time write files of their own names.
#ifndef CORVANTH_STANDIN_DISPLAY_H
#define CORVANTH_STANDIN_DISPLAY_H

#include <map>
#include <set>
#include <string>

#include "console.h"
#include "interactors.h"
#include "regions.h"
#include "scene.h"
#include "timers.h"

class Display {
public:
    // programName names the pictures (with a run number while another run of
    // the program holds those names in the folder); the console shows where
    // they are; controls are drawn as they are when a picture is written.
    Display(Console& console, const std::string& programName, const Interactors& controls);
    // Lets go of the names of this run's files.
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    // The scene that the object and window commands change (protocol.cpp).
    Scene& scene() { return shown; }
    Timers& timers() { return running; }
    // What the windows' control regions hold.
    Regions& regions() { return placed; }

    // Tells the person, once for each name in any case, that the program named a region
    // that is none of the five: what it places there is not shown, while a
    // control placed there is still used by its number.
    void tellUnknownRegion(const std::string& name);

    // Rewrites the window's picture now when it has changed since it was
    // last written; a picture that would be the same is not written again.
    void repaint(const std::string& id);

    // Writes the window's last picture and closes it.
    void closeWindow(const std::string& id);

    // Rewrites the pictures of the visible windows that have changed.
    void showChanges();

    // Rewrites the page of every window shown so far to say that the
    // program has ended; the pages reload no more.
    void programEnded();

    const Scene& scene() const { return shown; }

    // The folder that receives the pictures: CORVANTH_JAVA_PICTURES when
    // set, else "corvanth-windows" in the working directory.
    static std::string pictureFolder();

private:
    Console& console;
    std::string programName;
    const Interactors& controls;
    Scene shown;
    Timers running;
    Regions placed;
    std::map<std::string, std::string> bandsShown;  // what each window's picture drew around its canvas
    // The picture being drawn. It trades places with the window's last
    // picture when it is written, so that the room of both is kept.
    std::string pictureText;
    std::map<std::string, std::string> picturesWritten;  // each open window's picture as last written, by id
    // What the names of this run's files begin with, once it holds them;
    // their lock is held until the display goes.
    std::string filePrefix;
    int namesLock = -1;
    bool folderReady = false;
    bool folderFailed = false;
    bool ended = false;
    std::map<std::string, std::string> pages;  // each window's page as last written, by window id
    std::set<std::string> unknownRegionsTold;  // in upper case

    std::string pathWithoutExtension(const Window& window) const;
    bool writePicture(const std::string& id);
    bool writePage(const std::string& id, const Window& window, const std::map<std::string, int>& titles);
    void refreshPages();
    void cannotWrite(const Window& window);
    bool prepareFolder();
    bool claimNames(const std::string& folder);
};

#endif

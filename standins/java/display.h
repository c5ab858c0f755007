// The stand-in's screen for graphics: it keeps the scene that the program's
// commands describe, answers the graphics queries from it, runs the
// program's timers, and shows each visible window as an SVG picture in a
// folder (README.md: "Windows"). Pictures are rewritten whenever the program
// repaints or waits (an event request, a pause, a console read) and when
// the program ends, each only when its window has changed.
#ifndef CORVANTH_STANDIN_DISPLAY_H
#define CORVANTH_STANDIN_DISPLAY_H

#include <string>
#include <vector>

#include "console.h"
#include "scene.h"
#include "timers.h"

class Display {
public:
    // What became of a command.
    enum Outcome {
        NOT_MINE,     // no graphics command
        ANSWERED,     // done; the replies, if any, are to be sent
        UNANSWERABLE  // an event request that only a user could answer
    };

    // programName names the pictures; the console shows where they are.
    Display(Console& console, const std::string& programName);

    // Carries out one command, given by its head (up to and including "(")
    // and its operands as texts: ids without their quotes, strings decoded,
    // numbers and booleans as written. replies receives the lines to send.
    Outcome answer(const std::string& head, const std::vector<std::string>& operands,
                   std::vector<std::string>& replies);

    // Rewrites the pictures of the visible windows that have changed.
    void showChanges();

    const Scene& scene() const { return shown; }

    // Shows a buffered image as its commands have left it (Scene).
    void showBufferedImage(const std::string& id, double x, double y, double width, double height,
                           const std::string& drawing) {
        shown.showBufferedImage(id, x, y, width, height, drawing);
    }

    // The folder that receives the pictures: CORVANTH_JAVA_PICTURES when
    // set, else "corvanth-windows" in the working directory.
    static std::string pictureFolder();

private:
    Console& console;
    std::string programName;
    Scene shown;
    Timers timers;
    bool folderReady = false;
    bool folderFailed = false;

    void closeWindow(const std::string& id);
    std::string picturePath(const Window& window) const;
    void writePicture(Window& window);
    bool prepareFolder();
    void answerEventRequest(int mask, bool wait, std::vector<std::string>& replies, Outcome& outcome);
};

// The operands of a command line after its head: each id and string
// decoded from between its double quotes, every other operand as written.
// False for a line that is not of that form.
bool splitOperands(const std::string& command, std::string& head, std::vector<std::string>& operands);

#endif

// Graphics windows. A back-end window is named by the address of its shared
// record GWindowData; a GWindow is a handle on that record. Copies of a
// handle share the record, and two handles are equal when they do. Records
// live until the process ends.
#ifndef CORVANTH_GWINDOW_H
#define CORVANTH_GWINDOW_H

#include <string>

class GCompound;

// What the library keeps about one window.
struct GWindowData {
    double width = 0;
    double height = 0;
    std::string windowTitle;
    std::string color;
    bool visible = false;
    GCompound* top = nullptr;
};

class GWindow {
public:
    // A handle on an existing record; sends nothing. A null record is allowed
    // (an event may name a window the library does not know).
    explicit GWindow(GWindowData* data);

    // Sends nothing; the record and the window stay.
    virtual ~GWindow();

    bool operator==(GWindow other) const;
    bool operator!=(GWindow other) const;

    // Tells the back end to close and then delete the window, and forgets
    // its id, so later events naming it find no window. The handle stays
    // usable as a value.
    void close();

private:
    GWindowData* windowData;

    friend class Platform;
    friend class GEvent;
    friend class GWindowEvent;
    friend class GMouseEvent;
    friend class GKeyEvent;
};

// Ends the back end's graphics and the program with status 0.
[[noreturn]] void exitGraphics();

#endif

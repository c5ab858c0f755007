// Graphics windows and colors. A back-end window is named by the address of
// its shared record GWindowData; a GWindow is a handle on that record. Copies
// of a handle share the record, and two handles are equal when they do.
// Records live until the process ends. Colors travel to the back end as text:
// one of thirteen names or "#" and hexadecimal digits; programs may also give
// them as ARGB ints (alpha in bits 31-24, then red, green and blue).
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
    friend class CommandLine;
    friend class GEvent;
    friend class GWindowEvent;
    friend class GMouseEvent;
    friend class GKeyEvent;
};

// Ends the back end's graphics and the program with status 0.
[[noreturn]] void exitGraphics();

// The ARGB value of a color text. A name (black, darkgray, gray, lightgray,
// white, red, yellow, green, cyan, blue, magenta, orange, pink) may be written
// in any case, with blanks and underscores anywhere; it is opaque. A "#" text
// holds hexadecimal digits that fit in 32 bits, blanks allowed before and
// after them; eight digits give the value exactly as written, any other count
// is made opaque. Raises "convertColorToRGB: Illegal color - " or
// "convertColorToRGB: Undefined color - " followed by the text.
int convertColorToRGB(std::string colorName);

// The hexadecimal text of an ARGB value in upper case: "#" and six digits for
// an opaque color, "#" and eight digits (alpha first) for any other.
std::string convertRGBToColor(int rgb);

#endif

// Graphics windows and colors. A back-end window is named by the address of
// its shared record GWindowData; a GWindow is a handle on that record. Copies
// of a handle share the record, and two handles are equal when they do.
// Records live until the process ends. Colors travel to the back end as text:
// one of thirteen names or "#" and hexadecimal digits; programs may also give
// them as ARGB ints (alpha in bits 31-24, then red, green and blue).
#ifndef CORVANTH_GWINDOW_H
#define CORVANTH_GWINDOW_H

#include <string>

#include "gobjects.h"
#include "gtypes.h"

// The library's command encoder, which names windows and timers by their
// records.
namespace corvanth_detail {
class CommandLine;
}

// The objects that a window's control regions hold besides labels, such as
// buttons. The library has no interactor of its own; to the back end an
// interactor is an object like any other.
class GInteractor : public GObject {
protected:
    GInteractor() = default;
};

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
    // Open a new window of the back end, 500 by 300 unless given, visible
    // unless told otherwise, with the drawing color "BLACK". Sends the top
    // compound's creation, the window's creation (and waits for "ok"), then
    // its visibility. Raise the back end's answer when it is not "ok", and
    // "putPipe: No back end is running" in plain mode.
    GWindow();
    explicit GWindow(bool visible);
    GWindow(double width, double height);
    GWindow(double width, double height, bool visible);

    // A handle on an existing record; sends nothing. A null record is allowed
    // (an event may name a window the library does not know): such a handle
    // can be compared and closed, and every other operation on it raises
    // "GWindow::<operation>: This handle names no window".
    explicit GWindow(GWindowData* data);

    // Sends nothing; the record and the window stay.
    virtual ~GWindow();

    bool operator==(GWindow other) const;
    bool operator!=(GWindow other) const;

    // Tells the back end to close and then delete the window, and forgets
    // its id, so later events naming it find no window. The handle stays
    // usable as a value.
    void close();

    // Store and send the window's visibility and title; read them back
    // without asking the back end.
    void setVisible(bool flag);
    bool isVisible() const;
    void setWindowTitle(std::string title);
    std::string getWindowTitle() const;

    // The drawing color, stored only (nothing is sent or checked) and used
    // by the drawing operations below. getColor gives it as "#" and
    // hexadecimal digits and raises the color conversion's error for a text
    // that names no color.
    void setColor(std::string color);
    void setColor(int rgb);
    std::string getColor() const;

    // The size asked for when the window was opened.
    double getWidth() const;
    double getHeight() const;

    // The size of the drawing area now, as the back end answers it.
    double getCanvasWidth();
    double getCanvasHeight();

    void requestFocus();
    void repaint();

    // Takes every object out of the window, from the back to the front, then
    // wipes what was drawn.
    void clear();

    // The window's objects are its top compound's: add appends at the front
    // (after moving the object to (x, y) in the second form), remove takes
    // an object out and ignores one that is not there. add raises the
    // compound's errors for null and for the top compound itself before
    // anything is moved or sent.
    void add(GObject* gobj);
    void add(GObject* gobj, double x, double y);
    void remove(GObject* gobj);

    // The front-most of the window's own objects that contains the point, or
    // null. A compound answers for its children as one object.
    GObject* getGObjectAt(double x, double y) const;

    // Paint the object as it looks now, without adding it to the window; the
    // forms with x and y move it there first (a null object is drawn as "0x0").
    void draw(const GObject& gobj);
    void draw(const GObject* gobj);
    void draw(GObject* gobj);
    void draw(GObject& gobj, double x, double y);
    void draw(GObject* gobj, double x, double y);

    // Draw outlines and filled shapes in the drawing color, each through a
    // shape of its own that is gone again when the operation ends.
    void drawLine(double x0, double y0, double x1, double y1);
    void drawLine(const GPoint& p0, const GPoint& p1);
    void drawRect(double x, double y, double width, double height);
    void drawRect(const GRectangle& bounds);
    void fillRect(double x, double y, double width, double height);
    void fillRect(const GRectangle& bounds);
    void drawOval(double x, double y, double width, double height);
    void drawOval(const GRectangle& bounds);
    void fillOval(double x, double y, double width, double height);
    void fillOval(const GRectangle& bounds);

    // Draws a line of length r from (x0, y0) at theta degrees,
    // counter-clockwise from the x axis on the screen, and returns its end.
    GPoint drawPolarLine(double x0, double y0, double r, double theta);
    GPoint drawPolarLine(const GPoint& p0, double r, double theta);

    // Place interactors and labels in the window's control regions, take
    // them out again, and align a region; the back end decides which names
    // it knows.
    void addToRegion(GInteractor* gobj, std::string region);
    void addToRegion(GLabel* gobj, std::string region);
    void removeFromRegion(GInteractor* gobj, std::string region);
    void removeFromRegion(GLabel* gobj, std::string region);
    void setRegionAlignment(std::string region, std::string align);

private:
    GWindowData* windowData;

    void initGWindow(double width, double height, bool visible);
    GWindowData& record(const char* operation) const;

    friend class corvanth_detail::CommandLine;
    friend class GWindowEvent;
    friend class GMouseEvent;
    friend class GKeyEvent;
};

// Ends the back end's graphics and the program with status 0.
[[noreturn]] void exitGraphics();

// Asks the back end to pause for the duration (milliseconds, passed on
// unchanged) and returns when it answers "ok"; raises any other answer.
void pause(double milliseconds);

// The screen's size as the back end answers it.
double getScreenWidth();
double getScreenHeight();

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

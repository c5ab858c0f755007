// Platform: the one object through which the library reaches every service
// that depends on the operating system or on the back-end process. It holds
// no data; each unit that uses it reaches it through a file-static
// PlatformHandle pp.
#ifndef CORVANTH_PLATFORM_H
#define CORVANTH_PLATFORM_H

#include <string>
#include <vector>

class GDimension;
class GEvent;
class GObject;
class GRectangle;
class GTimer;
class GWindow;
template <typename ValueType>
class Vector;

// A sound of the back end. The library has no sound class of its own; any
// object's address can serve as a sound's id.
class Sound;

class Platform {
public:
    // Closes the back-end trace log when it is open. Runs once, at exit.
    virtual ~Platform();

    // ---- Files and paths (platform_files.cpp) ------------------------------------------------

    // The name with a leading "~" or "~user" replaced by the home directory
    // and every backslash turned into a slash. Raises
    // "expandPathname: No such user" when no home directory is known.
    std::string expandPathname(std::string filename);

    // Always "/".
    std::string getDirectoryPathSeparator();

    // Always ":".
    std::string getSearchPathSeparator();

    // File-system queries and changes. The names are used exactly as given:
    // nothing here expands a leading "~".

    // True when the name's status can be read; a symbolic link is followed,
    // so a dangling link gives false. Never raises.
    bool fileExists(std::string filename);

    // True when the name (links followed) is a regular file. Never raises.
    bool isFile(std::string filename);

    // True when the name itself, not what it points to, is a symbolic link.
    // Never raises.
    bool isSymbolicLink(std::string filename);

    // True when the name (links followed) is a directory. Never raises.
    bool isDirectory(std::string filename);

    // Changes the working directory; raises "setCurrentDirectory: " and the
    // system's text when that fails.
    void setCurrentDirectory(std::string path);

    // The working directory; raises "getCurrentDirectory: " and the system's
    // text when it cannot be read.
    std::string getCurrentDirectory();

    // Creates one directory (one trailing "/" is ignored). A directory that
    // already exists passes; any other failure raises "createDirectory: " and
    // the system's text.
    void createDirectory(std::string path);

    // Replaces list by the entry names of the directory ("" means the
    // current one), without "." and "..", sorted by unsigned byte values.
    // Raises "listDirectory: Can't open " and the path, leaving list as it
    // was, when the directory cannot be opened.
    void listDirectory(std::string path, std::vector<std::string>& list);

    // Shows the back end's file dialog in mode "load" or "save" and returns
    // its reply unchanged: the path the user chose, as the back end writes
    // it. The dialog starts at path: "" and "." mean the working directory,
    // and a directory is given a trailing "/"; one blank always follows the
    // path in the command. Raises "getCurrentDirectory: " and the system's
    // text before sending when the working directory cannot be read, and
    // "Java backend: " and the back end's text when it answers with an error.
    std::string openFileDialog(std::string title, std::string mode, std::string path, std::string filter);

    // ---- Console, the ways out, and events (platform_console.cpp) -----------------------------

    // True while the console waits for the back end to return a typed line.
    bool isBlockedForConsoleIO();

    // Ends the back end and then the process with status 0. Sends
    // "GWindow.exitGraphics()", or, while a console read is waiting, ends
    // the back-end process with SIGTERM. With no back end, or one that has
    // already gone, it only ends the process.
    [[noreturn]] void exitGraphics();

    // Console settings; each sends one command and reads no reply. Once the
    // back end has gone, the command is lost instead of raising.
    void clearConsole();
    void setConsoleFont(const std::string& font);
    void setConsoleLocation(int x, int y);
    void setConsoleSize(double width, double height);

    // Flush the standard output, then hand out the oldest queued event.
    // getNextEvent asks the back end once when none is queued and gives an
    // event that is not valid when none came; waitForEvent asks until one
    // has come. The mask goes to the back end only.
    GEvent getNextEvent(int mask);
    GEvent waitForEvent(int mask);

    // The system's message for the current errno.
    std::string os_getLastError();

    // ---- Shapes, labels, images and compounds (platform_objects.cpp) -------------------------
    // Each command names the object by its id and reads no reply unless it
    // says so. They raise "putPipe: No back end is running" in plain mode and
    // "putPipe: The back end has closed the link" once it has gone, except
    // deleteGObject, which never raises.

    // A new object of each class announces itself with its size or shape.
    void createGRect(GObject* gobj, double width, double height);
    void createGRoundRect(GObject* gobj, double width, double height, double corner);
    void createG3DRect(GObject* gobj, double width, double height, bool raised);
    void createGOval(GObject* gobj, double width, double height);
    void createGArc(GObject* gobj, double width, double height, double start, double sweep);
    void createGLine(GObject* gobj, double x0, double y0, double x1, double y1);
    void createGPolygon(GObject* gobj);
    void createGCompound(GObject* gobj);
    void createGLabel(GObject* gobj, std::string label);

    // Loads the image file in the back end and returns its size. Raises
    // "createGImage: unexpected result: " and the reply when that is not a
    // "GDimension(" text, and the decoder's error when it is malformed.
    GDimension createGImage(GObject* gobj, std::string filename);

    // The object is gone. Sent from destructors, so it never raises: in
    // plain mode, once the back end has gone, and on any failure the line is
    // lost. An action source is forgotten first: its id leaves sourceTable
    // and the action events still queued lose it as their source.
    void deleteGObject(GObject* gobj) noexcept;

    // Compound structure: add names the compound first and the child second;
    // remove and the stacking commands name only the child.
    void add(GObject* compound, GObject* gobj);
    void remove(GObject* gobj);
    void sendForward(GObject* gobj);
    void sendToFront(GObject* gobj);
    void sendBackward(GObject* gobj);
    void sendToBack(GObject* gobj);

    // What a window shows: an object drawn on it (a null object is named
    // "0x0"), a label or interactor in a control region, a region's
    // alignment.
    void draw(const GWindow& gw, const GObject* gobj);
    void addToRegion(const GWindow& gw, GObject* gobj, std::string region);
    void removeFromRegion(const GWindow& gw, GObject* gobj, std::string region);
    void setRegionAlignment(const GWindow& gw, std::string region, std::string align);

    // Property changes, told after the model has taken the new value. The
    // object-wide ones carry the head "GObject." whatever the class.
    void setLocation(GObject* gobj, double x, double y);
    void setSize(GObject* gobj, double width, double height);
    void setColor(GObject* gobj, std::string color);
    void setFillColor(GObject* gobj, std::string color);
    void setFilled(GObject* gobj, bool flag);
    void setVisible(GObject* gobj, bool flag);
    void setLineWidth(GObject* gobj, double lineWidth);
    void scale(GObject* gobj, double sx, double sy);
    void rotate(GObject* gobj, double theta);
    void setRaised(GObject* gobj, bool raised);
    void setStartAngle(GObject* gobj, double angle);
    void setSweepAngle(GObject* gobj, double angle);
    void setFrameRectangle(GObject* gobj, double x, double y, double width, double height);
    void setStartPoint(GObject* gobj, double x, double y);
    void setEndPoint(GObject* gobj, double x, double y);
    void addVertex(GObject* gobj, double x, double y);
    void setFont(GObject* gobj, std::string font);
    void setLabel(GObject* gobj, std::string label);

    // Queries for what only the back end can work out. Each waits for the
    // reply; an error line from the back end raises "Java backend: " and its
    // text. contains is true exactly for the reply "true". getBounds raises
    // "getBounds: unexpected result: " and the reply when that is not a
    // "GRectangle(" text; the font metrics raise stringToReal's error and
    // getGLabelSize the decoder's error for a malformed reply.
    bool contains(const GObject* gobj, double x, double y);
    GRectangle getBounds(const GObject* gobj);
    double getFontAscent(const GObject* gobj);
    double getFontDescent(const GObject* gobj);
    GDimension getGLabelSize(const GObject* gobj);

    // ---- Windows, timers and sounds (platform_windows.cpp) -----------------------------------

    // Enters the window's id into the window table, so that an event that
    // comes while the answer is awaited finds the window, then tells the back
    // end to open the window showing the top compound. Raises the answer as
    // the message unless it is "ok"; the table entry stays then.
    void createGWindow(const GWindow& gw, double width, double height, GObject* topCompound);

    // Tell the back end to close the window, and to delete it; the second
    // also forgets the window's id, so later events find no window.
    void close(const GWindow& gw);
    void deleteGWindow(const GWindow& gw);

    // Window commands; none reads an answer.
    void requestFocus(const GWindow& gw);
    void clear(const GWindow& gw);
    void repaint(const GWindow& gw);
    void setVisible(const GWindow& gw, bool flag);
    void setWindowTitle(const GWindow& gw, std::string title);

    // The size of the window's canvas and of the screen, as the back end
    // answers them. Raise the error of stringToReal on an answer that is no
    // number.
    double getCanvasWidth(const GWindow& gw);
    double getCanvasHeight(const GWindow& gw);
    double getScreenWidth();
    double getScreenHeight();

    // Asks the back end to pause for the duration, passed on unchanged, and
    // waits for its "ok"; any other answer is raised as the message.
    void pause(double milliseconds);

    // Timer commands. createTimer enters the timer's id into the timer table
    // before it tells the back end; deleteTimer takes it out first. None
    // reads an answer.
    void createTimer(const GTimer& timer, double delay);
    void deleteTimer(const GTimer& timer);
    void startTimer(const GTimer& timer);
    void stopTimer(const GTimer& timer);

    // Sound commands. createSound waits for "ok" and raises any other answer
    // as the message.
    void createSound(Sound* sound, std::string filename);
    void deleteSound(Sound* sound);
    void playSound(Sound* sound);

    // ---- Interactors (platform_interactors.cpp) ----------------------------------------------
    // Buttons, check boxes, sliders, text fields and choosers, named by the
    // GObject that stands for them. Each creator enters the object into the
    // id table of action sources before its command goes out, so that an
    // action event naming the object's id has the object as its source. The
    // queries wait for the back end's reply, queue the events that come
    // meanwhile and raise "Java backend: " and its text on an error line.

    void setActionCommand(GObject* gobj, std::string cmd);
    // Raises the token scanner's mismatch error, or stringToReal's, when the
    // reply is not "GDimension(width, height)".
    GDimension getSize(GObject* gobj);

    void createGButton(GObject* gobj, std::string label);
    void gbutton_setEnabled(GObject* gobj, bool value);

    void createGCheckBox(GObject* gobj, std::string label);
    // True exactly when the reply is "true".
    bool isSelected(GObject* gobj);
    void setSelected(GObject* gobj, bool state);

    // The three ints go to the back end in this order; it reads them as the
    // minimum, the maximum and the starting value.
    void createGSlider(GObject* gobj, int min, int max, int value);
    // Raises stringToInteger's error when the reply is not a whole number.
    int getValue(GObject* gobj);
    void setValue(GObject* gobj, int value);

    void createGTextField(GObject* gobj, int nChars);
    std::string getText(GObject* gobj);
    void setText(GObject* gobj, std::string str);

    void createGChooser(GObject* gobj);
    void addItem(GObject* gobj, std::string item);
    std::string getSelectedItem(GObject* gobj);
    void setSelectedItem(GObject* gobj, std::string item);

    // ---- Buffered images, option-pane dialogs and text areas (platform_dialogs.cpp) ----------
    // Buffered images are named by a GObject, and entered as action sources
    // like the interactors. Their coordinates and sizes go out as whole
    // numbers, the fraction dropped toward zero; one that an int can't hold,
    // or not-a-number, raises "GBufferedImage.<operation>: " and the value
    // and " is outside the range of int", and nothing is sent.

    void gbufferedimage_constructor(GObject* gobj, double x, double y, double width, double height, int rgb);
    void gbufferedimage_fill(GObject* gobj, int rgb);
    void gbufferedimage_fillRegion(GObject* gobj, double x, double y, double width, double height, int rgb);
    // The back end's reply, unchanged.
    std::string gbufferedimage_load(GObject* gobj, const std::string& filename);
    void gbufferedimage_resize(GObject* gobj, double width, double height, bool retain);
    // Raises the reply as the message unless it is "ok".
    void gbufferedimage_save(const GObject* gobj, const std::string& filename);
    // The back end's reply, unchanged.
    std::string gbufferedimage_scale(const GObject* gobj, GObject* other, int first, int second);
    void gbufferedimage_setRGB(GObject* gobj, double x, double y, int rgb);

    // Each dialog waits until the back end answers, that is until the user
    // has closed it. A null parent is sent as "".

    // Raises stringToInteger's error when the reply is not a whole number.
    int goptionpane_showConfirmDialog(std::string message, std::string title, int type, GWindow* parent);
    std::string goptionpane_showInputDialog(std::string message, std::string title, GWindow* parent);
    // Returns once the back end has replied.
    void goptionpane_showMessageDialog(std::string message, std::string title, int type, GWindow* parent);
    // Raises stringToInteger's error when the reply is not a whole number.
    int goptionpane_showOptionDialog(std::string message, std::string title,
                                     const Vector<std::string>& options, std::string initiallySelected,
                                     GWindow* parent);

    void gtextarea_create(GObject* gobj, double width, double height);
    void gtextarea_setText(GObject* gobj, std::string text);
    std::string gtextarea_getText(const GObject* gobj);
    void gtextarea_setFont(GObject* gobj, std::string font);
    void gtextarea_setEditable(GObject* gobj, bool isEditable);
    void gtextarea_setBackgroundColor(GObject* gobj, std::string color);
};

// The single Platform object, created on the first call.
Platform* getPlatform();

// What a unit keeps in its file-static pp: it holds nothing and asks
// getPlatform() at each use, so it needs no initialisation at run time. A
// program's static initialiser may then call into the library before the
// library's own static initialisers have run.
class PlatformHandle {
public:
    Platform* operator->() const { return getPlatform(); }
};

#endif

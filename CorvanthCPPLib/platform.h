// Platform: the one object through which the library reaches every service
// that depends on the operating system or on the back-end process. It holds
// no data; each unit that uses it reaches it through a file-static
// PlatformHandle pp.
#ifndef CORVANTH_PLATFORM_H
#define CORVANTH_PLATFORM_H

#include <string>
#include <vector>

#include "gevents.h"
#include "gtypes.h"
#include "vector.h"

class Platform {
public:
    // Closes the back-end trace log when it is open. Runs once, at exit.
    virtual ~Platform();

    // ---- Back-end link (platform_link.cpp) ---------------------------------------------------
    // Starting the back end is private/link.h; these are the ways out.

    // True while the console waits for the back end to return a typed line.
    bool isBlockedForConsoleIO();

    // Ends the back end and then the process with status 0. Sends
    // "GWindow.exitGraphics()", or, while a console read is waiting, ends
    // the back-end process with SIGTERM. With no back end, or one that has
    // already gone, it only ends the process.
    [[noreturn]] void exitGraphics();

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
    std::string openFileDialog(std::string title, std::string mode, std::string path,
                               std::string filter);

    // ---- Console and events (platform_console.cpp) -------------------------------------------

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

    // ---- Windows, timers and sounds (platform_windows.cpp) -----------------------------------

    // Tell the back end to close the window, and to delete it; the second
    // also forgets the window's id, so later events find no window.
    void close(const GWindow& gw);
    void deleteGWindow(const GWindow& gw);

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
    // numbers, the fraction dropped toward zero.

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
    int goptionpane_showOptionDialog(std::string message, std::string title, const Vector<std::string>& options,
                                     std::string initiallySelected, GWindow* parent);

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

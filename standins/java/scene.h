// What the stand-in knows of the program's windows: every object that the
// program created, with its properties as the commands described them, the
// compounds that group them and their order, and the windows that show a
// top compound. The stand-in answers size, bounds and metric queries from
// it and draws each window as a picture (picture.h). Objects and windows
// are known by the id texts that the commands name them with.
#ifndef CORVANTH_STANDIN_SCENE_H
#define CORVANTH_STANDIN_SCENE_H

#include <functional>
#include <list>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct Point {
    double x = 0;
    double y = 0;
};

struct Shape;

// One of a compound's children: its id, and the shape itself, which the
// scene keeps at one address from its creation to its deletion. Drawing and
// measuring reach each child directly: a lookup by id for each child misses
// the cache in a scene of many objects, and made a large picture cost more
// per object the more objects it held.
struct Child {
    std::string id;
    Shape* shape;
};

struct Box {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

struct Shape {
    enum Kind { RECT, ROUND_RECT, RECT_3D, OVAL, ARC, LINE, POLYGON, COMPOUND, LABEL, IMAGE, BUFFERED_IMAGE };

    Kind kind = RECT;
    // The origin in the parent's coordinates: the top-left corner, a line's
    // start, a label's baseline start.
    double x = 0;
    double y = 0;
    double width = 0;   // rectangles, ovals, arc frames, images; a label's text
    double height = 0;  // the same; a label's line height
    double corner = 0;
    bool raised = false;
    double start = 0;  // arc angles, in degrees
    double sweep = 0;
    double dx = 0;  // a line's end, from its start
    double dy = 0;
    std::vector<Point> vertices;  // relative to the origin
    std::string color;            // as the program gave it; "" draws black
    std::string fillColor;        // "" fills with the color
    bool filled = false;
    bool visible = true;
    double lineWidth = 1;
    // Scale and rotation about the origin: local (u, v) lies at
    // (x + m00 u + m01 v, y + m10 u + m11 v).
    double m00 = 1, m01 = 0, m10 = 0, m11 = 1;
    std::string text;  // a label's text
    std::string font = "Dialog-13";
    std::string filename;  // an image's file, as the program named it
    std::string path;      // the same, absolute
    // Appends a buffered image's pixels as picture fragments, made only
    // when a picture is drawn: a program may paint many pixels between
    // pictures.
    std::function<void(std::string& picture)> drawing;
    std::string parent;  // the compound's id, or ""
    // A compound's children, back to front. Each child keeps its place in
    // its parent's list, so that it leaves it in constant time.
    std::list<Child> children;
    std::list<Child>::iterator place;

    Point image(double u, double v) const { return {m00 * u + m01 * v, m10 * u + m11 * v}; }
    Point preimage(double px, double py) const;
};

struct Window {
    double width = 0;
    double height = 0;
    std::string top;  // the top compound's id
    std::string title;
    bool visible = false;
    bool open = true;
    int number = 0;  // 1 for the first window the program opened
    // What GWindow.draw painted, as picture fragments in window
    // coordinates, oldest first; cleared with the window.
    std::vector<std::string> painted;
    bool changed = true;     // since its picture was last written
    bool shownOnce = false;  // its picture has been written
};

class Scene {
public:
    // Creation. A second creation under a live id replaces the object.
    void createRect(const std::string& id, double width, double height);
    void createRoundRect(const std::string& id, double width, double height, double corner);
    void create3DRect(const std::string& id, double width, double height, bool raised);
    void createOval(const std::string& id, double width, double height);
    void createArc(const std::string& id, double width, double height, double start, double sweep);
    void createLine(const std::string& id, double x0, double y0, double x1, double y1);
    void createPolygon(const std::string& id);
    void createCompound(const std::string& id);
    void createLabel(const std::string& id, const std::string& text);
    // Reads the picture's size from its header; false, with the reason, when
    // the file is missing or no known picture. Nothing is created then.
    bool createImage(const std::string& id, const std::string& filename, std::string& problem);

    // A buffered image at (x, y): its size, and what appends its pixels as
    // picture fragments in its own coordinates when a picture is made.
    // Later calls for the same id change only the size and the drawing.
    void showBufferedImage(const std::string& id, double x, double y, double width, double height,
                           std::function<void(std::string& picture)> drawing);

    // Forgets the object; it leaves its compound, and a compound's children
    // become parentless.
    void deleteObject(const std::string& id);

    // Structure. Each is ignored when an id is unknown.
    void add(const std::string& compound, const std::string& child);
    void remove(const std::string& child);
    void sendForward(const std::string& id);
    void sendToFront(const std::string& id);
    void sendBackward(const std::string& id);
    void sendToBack(const std::string& id);

    // Properties; an unknown id is ignored. Shape::x and the rest hold what
    // they mean.
    void setLocation(const std::string& id, double x, double y);
    void setSize(const std::string& id, double width, double height);
    void setColor(const std::string& id, const std::string& color);
    void setFillColor(const std::string& id, const std::string& color);
    void setFilled(const std::string& id, bool filled);
    void setVisible(const std::string& id, bool visible);
    void setLineWidth(const std::string& id, double width);
    void scale(const std::string& id, double sx, double sy);
    void rotate(const std::string& id, double degrees);
    void setRaised(const std::string& id, bool raised);
    void setStartAngle(const std::string& id, double degrees);
    void setSweepAngle(const std::string& id, double degrees);
    void setFrameRectangle(const std::string& id, double x, double y, double width, double height);
    void setStartPoint(const std::string& id, double x, double y);
    void setEndPoint(const std::string& id, double x, double y);
    void addVertex(const std::string& id, double x, double y);
    void setFont(const std::string& id, const std::string& font);
    void setLabel(const std::string& id, const std::string& text);

    // Queries; each gives false for an unknown id. A point and the bounds
    // are in the parent's coordinates.
    bool contains(const std::string& id, double x, double y, bool& inside) const;
    bool bounds(const std::string& id, Box& box) const;
    bool labelSize(const std::string& id, double& width, double& height) const;
    bool fontAscent(const std::string& id, double& ascent) const;
    bool fontDescent(const std::string& id, double& descent) const;

    // Windows. Commands on a window that is closed or unknown are ignored.
    void createWindow(const std::string& id, double width, double height, const std::string& top);
    void closeWindow(const std::string& id);
    void setWindowVisible(const std::string& id, bool visible);
    void setWindowTitle(const std::string& id, const std::string& title);
    void clearWindow(const std::string& id);
    // Paints the object as it looks now onto the window's canvas.
    void draw(const std::string& window, const std::string& object);
    bool canvasSize(const std::string& id, double& width, double& height) const;

    const Shape* find(const std::string& id) const;
    const std::map<std::string, Window>& windows() const { return windowsById; }
    Window* window(const std::string& id);

    // Marks as changed each window that shows an object changed, made or
    // deleted since the last call, its top compound included, wherever that
    // compound lies. Changes are noted as they come and traced to their windows
    // only here, once for all of them, so that a command on an object deep
    // in compounds costs no walk up to its window.
    void markChangedWindows();

    // The open windows, in the order they were opened.
    std::vector<std::string> openWindows() const;

private:
    std::unordered_map<std::string, Shape> shapes;
    std::map<std::string, Window> windowsById;
    int windowsOpened = 0;
    std::unordered_set<std::string> touched;  // changed since markChangedWindows

    Shape* shape(const std::string& id);
    Shape& make(const std::string& id, Shape::Kind kind);
    void touch(const std::string& id);

    // Applies the change to the shape with the id, when there is one, and
    // marks the windows that show it as changed.
    template <typename Change>
    void change(const std::string& id, Change apply);
    void detach(const std::string& child);
    bool wouldHoldItself(const Shape* group, const Shape* added) const;
    bool moveChild(const std::string& id, bool toFront, bool allTheWay);
};

#endif

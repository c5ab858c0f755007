// Shapes: each object here is the program's side of one object in the back
// end. It keeps its state in its own fields, answers questions about its
// location, bounds and hit tests locally, and tells the back end of every
// change with one command line, naming itself by its address. Shapes are
// made with new and owned by the program; they cannot be copied.
//
// A shape's geometry lives in local coordinates whose origin is its location
// (x, y). scale and rotate build up a 2 by 2 matrix about that origin: a local
// point (u, v) lies at (x, y) + image(u, v) in the parent's coordinates.
// Angles are in degrees and turn counter-clockwise on the screen, where the y
// axis points down.
//
// Compounds group shapes. A shape may be listed in several compounds; when a
// shape is destroyed it leaves every compound that lists it, and when a
// compound is destroyed its children forget it. Neither sends anything more
// than the destroyed object's own "GObject.delete".
//
// A subclass that overrides contains(double, double) brings the GPoint form
// back with "using GObject::contains;".
#ifndef CORVANTH_GOBJECTS_H
#define CORVANTH_GOBJECTS_H

#include <string>

#include "gtypes.h"
#include "vector.h"

class GCompound;

class GObject {
public:
    // A 2 by 2 matrix by rows, the identity when new. Scaling and rotating
    // multiply it on the right, so the operation applied last acts first on
    // local coordinates.
    class Matrix2D {
    public:
        Matrix2D() = default;

        // (m00 x + m01 y, m10 x + m11 y).
        GPoint image(double x, double y) const;
        GPoint image(const GPoint& pt) const;

        // The point whose image is (x, y). A matrix with a zero determinant
        // (after a zero scale factor) gives infinities or NaN, which no hit
        // test accepts.
        GPoint preimage(double x, double y) const;
        GPoint preimage(const GPoint& pt) const;

        // This matrix times diag(sx, sy).
        void applyScale(double sx, double sy);

        // This matrix times the rotation by theta degrees, counter-clockwise
        // on the screen: from the identity, rotating by 90 maps (1, 0) to (0, -1).
        void applyRotate(double theta);

        double m00 = 1;
        double m01 = 0;
        double m10 = 0;
        double m11 = 1;
    };

    // Sends "GObject.delete" for this object; never raises, even with no
    // back end. The object first leaves every compound that lists it.
    virtual ~GObject();

    GObject(const GObject&) = delete;
    GObject& operator=(const GObject&) = delete;

    // The bounding box in the parent's coordinates.
    virtual GRectangle getBounds() const = 0;

    // True when the point, in the parent's coordinates, lies in the object.
    // This base test asks the back end once the object has been scaled or
    // rotated, and otherwise uses the bounds (left and top edges inside).
    virtual bool contains(double x, double y) const;

    // The class name, such as "GRect".
    virtual std::string getType() const = 0;

    // A printable description, its numbers written as a stream writes them
    // in the classic locale, NaN as "nan".
    virtual std::string toString() const = 0;

    bool contains(GPoint pt) const;

    double getX() const;
    double getY() const;
    GPoint getLocation() const;

    // Store the location and send it.
    void setLocation(double x, double y);
    void setLocation(const GPoint& pt);

    // setLocation(x + dx, y + dy).
    void move(double dx, double dy);

    // The size of getBounds().
    double getWidth() const;
    double getHeight() const;
    GDimension getSize() const;

    void setLineWidth(double lineWidth);
    double getLineWidth() const;

    // Stores and sends the color text unchanged, without checking it.
    void setColor(const std::string& color);
    // The color as "#" and hexadecimal digits.
    void setColor(int rgb);

    // The stored color as "#" and upper-case hexadecimal digits. Raises the
    // color conversion's error ("convertColorToRGB: Undefined color - " and
    // so on) when no color was set or the text set names no color.
    std::string getColor() const;

    // scale(sf, sf).
    void scale(double sf);
    // Scales the local coordinates about the origin by sx across and sy down.
    void scale(double sx, double sy);
    // Turns the local coordinates about the origin by theta degrees.
    void rotate(double theta);

    void setVisible(bool flag);
    bool isVisible() const;

    // The compound that this object was last added to; null before any add,
    // and again once a compound takes it out or that compound is destroyed.
    GCompound* getParent() const;

    // Move this object one step or all the way towards the front or the back
    // of its parent compound; nothing happens and nothing is sent without a
    // parent.
    void sendForward();
    void sendToFront();
    void sendBackward();
    void sendToBack();

protected:
    // The base sends nothing; each subclass's constructor announces it.
    GObject() = default;

    // The point (px, py) of the parent's coordinates in local coordinates:
    // made relative to the location and, once scaled or rotated, mapped back
    // through the matrix.
    GPoint toLocal(double px, double py) const;

    // A local offset as scaling and rotating have turned it: image(pt) once
    // scaled or rotated, pt itself before.
    GPoint localImage(const GPoint& pt) const;

    // The bounds of the local box with its top-left corner at (left, top):
    // moved by the location, or, once scaled or rotated, the box around its
    // four transformed corners.
    GRectangle boundsOfLocalBox(double left, double top, double width, double height) const;

    // The hit test of a box from the local origin to (width, height), the
    // point given in the parent's coordinates: the left and top edges lie
    // outside, the right and bottom edges inside.
    bool localBoxContains(double px, double py, double width, double height) const;

    double x = 0;
    double y = 0;
    double lineWidth = 1.0;
    std::string color;
    bool visible = true;
    bool transformed = false;  // set by any scale or rotate, never cleared
    GCompound* parent = nullptr;
    Matrix2D matrix;

private:
    // One entry for each time a compound lists this object, so that the
    // object can leave them all when it is destroyed.
    Vector<GCompound*> listings;

    // Set by GCompound's constructor: what a compound asks of its children
    // to leave out empty compounds and to refuse cycles.
    bool isCompound = false;

    void dropListing(const GCompound* compound);
    void leaveCompounds();

    friend class GCompound;
};

// A group of shapes placed relative to the compound's location, stacked from
// the back (index 0) to the front. The compound never deletes its children.
class GCompound : public GObject {
public:
    // Sends "GCompound.create".
    GCompound();

    // Every child forgets this compound; the children stay.
    ~GCompound() override;

    // The union of the children's bounds. Empty child compounds count for
    // nothing; a compound with no shape at all gives the empty rectangle
    // (x + 1e20, y + 1e20, -2e20, -2e20), far outside any window.
    GRectangle getBounds() const override;

    // True when a child, tried from the back, contains the point made local.
    bool contains(double x, double y) const override;
    using GObject::contains;

    std::string getType() const override;

    // Always "GCompound(...)".
    std::string toString() const override;

    // Sends "GCompound.add", then lists obj at the front and makes this
    // compound its parent. A shape may be listed more than once. Raises
    // "GCompound::add: Cannot add a null object" for null, and
    // "GCompound::add: Cannot add a compound to itself or to a compound inside
    // it" when obj is this compound or holds it through any chain of
    // compounds; nothing is sent then.
    void add(GObject* obj);

    // Moves obj to (x, y), then adds it. Refuses as add does before moving it.
    void add(GObject* obj, double x, double y);

    // Takes out the first listing of obj; nothing happens when it is not listed.
    void remove(GObject* obj);

    // Takes out the child at index, makes its parent null, then sends
    // "GObject.remove" for it; a send that fails leaves the child out. Raises
    // the Vector's index error for an index outside [0, count), changing nothing.
    void removeAt(int index);

    // Takes out every child, from the back to the front.
    void removeAll();

    int getElementCount() const;

    // The child at index; raises the Vector::get index error outside [0, count).
    GObject* getElement(int index) const;

    // The index of the first listing of obj from the back, or -1.
    int findGObject(GObject* obj) const;

    // Z-order moves of a listed child: one step or all the way forward or
    // backward. Nothing moves and nothing is sent when obj is not listed or
    // is already at that end.
    void sendForward(GObject* obj);
    void sendToFront(GObject* obj);
    void sendBackward(GObject* obj);
    void sendToBack(GObject* obj);
    using GObject::sendBackward;
    using GObject::sendForward;
    using GObject::sendToBack;
    using GObject::sendToFront;

private:
    Vector<GObject*> contents;

    bool boundsOfShapes(GRectangle& bounds) const;
    void checkAddable(const GObject* obj) const;
    bool liesWithin(const GCompound* outer) const;
    void moveChild(GObject* obj, int from, int to);

    friend class GObject;
};

namespace corvanth_detail {

// The fill that GRect and its subclasses, GOval, GArc and GPolygon share: a
// flag and a fill color, each stored first and then sent.
class FilledShape : public GObject {
public:
    void setFilled(bool flag);
    bool isFilled() const;

    // Stores and sends the fill color as "#" and hexadecimal digits; "" clears
    // it. A text that names no color raises the color conversion's error,
    // leaving the text stored as given and sending nothing.
    void setFillColor(const std::string& color);
    void setFillColor(int rgb);
    std::string getFillColor() const;

protected:
    FilledShape() = default;

    // Unfilled and without a fill color, as a create step leaves a shape;
    // sends nothing.
    void clearFill();

    bool fillFlag = false;
    std::string fillColor;
};

// The box that GRect and GOval share: width by height, its top-left corner
// at the location.
class BoxShape : public FilledShape {
public:
    // Unscaled and unrotated: (x, y, width, height). Otherwise the box
    // around the four transformed corners.
    GRectangle getBounds() const override;

    // Store the size and send it. Raise "GRect::setSize: Object has been
    // transformed" (for an oval "GOval::setSize: ...") after scale or rotate,
    // storing and sending nothing.
    void setSize(double width, double height);
    void setSize(const GDimension& size);

    // setLocation, then setSize: after scale or rotate the move has been made
    // and sent when setSize raises.
    void setBounds(double x, double y, double width, double height);
    void setBounds(const GRectangle& bounds);

protected:
    // name is the class that the error of setSize names.
    explicit BoxShape(const char* name) : className(name) {}

    // At (0, 0), width by height and unfilled, as each create step stores
    // the shape before it announces it; sends nothing.
    void resetBox(double width, double height);

    double width = 0;
    double height = 0;

private:
    const char* className;
};

}  // namespace corvanth_detail

// An axis-aligned rectangle with its top-left corner at the location.
class GRect : public corvanth_detail::BoxShape {
public:
    // Sends "GRect.create" with the size; the second form then moves it.
    GRect(double width, double height);
    GRect(double x, double y, double width, double height);

    // The left and top edges lie outside, the right and bottom edges inside.
    bool contains(double x, double y) const override;
    using GObject::contains;

    std::string getType() const override;

    // "GRect(x, y, width, height)".
    std::string toString() const override;

    // Puts the rectangle at (0, 0) unfilled with the size, and sends
    // "GRect.create" for it, also for a GRoundRect or a G3DRect.
    virtual void create(double width, double height);

protected:
    // The rectangle part of a subclass, which announces itself: sends nothing.
    GRect() : BoxShape("GRect") {}
};

// A rectangle whose corners are arcs of the given diameter (10 unless given).
class GRoundRect : public GRect {
public:
    // Send "GRoundRect.create" with the size and corner; the forms with a
    // location then move it.
    GRoundRect(double width, double height, double corner = 10);
    GRoundRect(double x, double y, double width, double height, double corner = 10);

    // Every edge lies inside, the rounded corners cut off.
    bool contains(double x, double y) const override;
    using GObject::contains;

    std::string getType() const override;

    // "GRoundRect(x, y, width, height, corner)".
    std::string toString() const override;

    // Puts the rectangle at (0, 0) unfilled with the size and corner, and
    // sends "GRoundRect.create" for it.
    void createRoundRect(double width, double height, double corner);

private:
    double corner = 10;
};

// A rectangle drawn raised or sunken (sunken unless given).
class G3DRect : public GRect {
public:
    // Send "G3DRect.create" with the size and the relief; the forms with a
    // location then move it.
    G3DRect(double width, double height, bool raised = false);
    G3DRect(double x, double y, double width, double height, bool raised = false);

    std::string getType() const override;

    // "G3DRect(x, y, width, height, raised)", raised as true or false.
    std::string toString() const override;

    void setRaised(bool raised);
    bool isRaised() const;

    // Puts the rectangle at (0, 0) unfilled with the size and relief, and
    // sends "G3DRect.create" for it.
    void create3DRect(double width, double height, bool raised);

private:
    bool raised = false;
};

// The ellipse inscribed in a width by height box whose top-left corner is
// the location.
class GOval : public corvanth_detail::BoxShape {
public:
    // Sends "GOval.create" with the size; the second form then moves it.
    GOval(double width, double height);
    GOval(double x, double y, double width, double height);

    // The outline lies inside; an oval of zero width or height holds nothing.
    bool contains(double x, double y) const override;
    using GObject::contains;

    std::string getType() const override;

    // "GOval(x, y, width, height)".
    std::string toString() const override;

    // Puts the oval at (0, 0) unfilled with the size, and sends "GOval.create"
    // for it.
    void create(double width, double height);
};

// A piece of the outline of the ellipse inscribed in a frame, or, filled, the
// pie slice it bounds. The frame's top-left corner is the location. The arc
// runs from start through sweep degrees, counter-clockwise when sweep is
// positive; the point at angle t is (cx + rx cos t, cy - ry sin t).
class GArc : public corvanth_detail::FilledShape {
public:
    // Sends "GArc.create" with the frame size and the angles; the second form
    // then moves it.
    GArc(double width, double height, double start, double sweep);
    GArc(double x, double y, double width, double height, double start, double sweep);

    // The box around the arc's end points and the extreme points of the
    // ellipse that the arc passes, with the centre when filled. Asks the
    // back end once the arc has been scaled or rotated.
    GRectangle getBounds() const override;

    // Filled: inside the ellipse and within the angles. Unfilled: near the
    // outline, within a band that narrows as the ellipse grows.
    bool contains(double x, double y) const override;
    using GObject::contains;

    std::string getType() const override;

    // "GArc(x, y, frameWidth, frameHeight, start, sweep)".
    std::string toString() const override;

    void setStartAngle(double start);
    double getStartAngle() const;
    void setSweepAngle(double sweep);
    double getSweepAngle() const;

    // The points at the start angle and at start + sweep, not transformed.
    GPoint getStartPoint() const;
    GPoint getEndPoint() const;

    // The point of the ellipse at the angle in degrees, not transformed.
    GPoint getArcPoint(double angle) const;

    // Stores the frame, location included, and sends it as one command.
    void setFrameRectangle(double x, double y, double width, double height);
    void setFrameRectangle(const GRectangle& frame);
    // The frame as last stored: the location and the frame's size.
    GRectangle getFrameRectangle() const;

    // True when the angle in degrees lies on the arc. Angles are taken modulo
    // 360 into [0, 360]; a sweep of 360 or more either way holds every angle.
    bool containsAngle(double theta) const;

    // Puts the arc's frame at (0, 0) with the size and the angles, unfilled,
    // and sends "GArc.create" for it.
    void create(double width, double height, double start, double sweep);

private:
    double start = 0;
    double sweep = 0;
    double frameWidth = 0;
    double frameHeight = 0;
};

// A segment from its location (x, y) to (x + dx, y + dy).
class GLine : public GObject {
public:
    // Sends "GLine.create" with both points.
    GLine(double x0, double y0, double x1, double y1);

    // The box the segment spans; a level or upright line has zero height or width.
    GRectangle getBounds() const override;

    // True within 1.5 of the segment.
    bool contains(double x, double y) const override;
    using GObject::contains;

    std::string getType() const override;

    // "GLine(x0, y0, x1, y1)".
    std::string toString() const override;

    // Moves the start point, keeping the end point, and sends it.
    void setStartPoint(double x, double y);
    GPoint getStartPoint() const;

    // Moves the end point, keeping the start point, and sends it.
    void setEndPoint(double x, double y);
    GPoint getEndPoint() const;

private:
    double dx = 0;
    double dy = 0;
};

// A closed polygon built vertex by vertex, the vertices relative to the location.
class GPolygon : public corvanth_detail::FilledShape {
public:
    // Sends "GPolygon.create"; the polygon has no vertex yet.
    GPolygon();

    // The box around the vertices; (x, y, 0, 0) without vertices.
    GRectangle getBounds() const override;

    // The even-odd rule; a polygon of fewer than two vertices holds nothing.
    bool contains(double x, double y) const override;
    using GObject::contains;

    std::string getType() const override;

    // "GPolygon(n vertices)", counting a last vertex that repeats the first.
    std::string toString() const override;

    // Appends the vertex (x, y), which becomes the current point, and sends it.
    void addVertex(double x, double y);

    // addVertex at the current point plus (dx, dy). Before the first vertex
    // the current point is the local origin (0, 0).
    void addEdge(double dx, double dy);

    // addEdge of length r at theta degrees, counter-clockwise on the screen.
    void addPolarEdge(double r, double theta);

    // A copy of the vertices.
    Vector<GPoint> getVertices() const;

private:
    Vector<GPoint> vertices;
    double cx = 0;
    double cy = 0;
};

// A picture read from a file, its top-left corner at the location. Its size
// is the back end's answer when it is made.
class GImage : public GObject {
public:
    // Sends "GImage.create" with the file name and keeps the size the back
    // end answers; the second form then moves the image. Raises the back
    // end's error for a file it can't read, and "createGImage: unexpected
    // result: " and the answer when that is no size; no image exists then.
    explicit GImage(std::string filename);
    GImage(std::string filename, double x, double y);

    // Unscaled and unrotated: (x, y, width, height). Otherwise the box
    // around the four transformed corners.
    GRectangle getBounds() const override;

    // The left and top edges lie outside, the right and bottom edges inside.
    bool contains(double x, double y) const override;
    using GObject::contains;

    std::string getType() const override;

    // "GImage(\"filename\")", the name written as it is.
    std::string toString() const override;

    // Stores the file name, sends "GImage.create" with it and keeps the size
    // the back end answers; the location stays. Raises as the constructors do.
    void create(const std::string& name);

private:
    std::string filename;
    double width = 0;
    double height = 0;
};

// One line of text in a font, placed by the left end of its baseline. Its
// size and its font's ascent and descent are the back end's answers, asked
// when the label is made and when its text or font changes.
class GLabel : public GObject {
public:
    // Sends "GLabel.create" with the text, gives the label the font
    // "Dialog-13" and measures it; the second form then moves the label.
    // Raises the errors of a malformed answer; no label exists then.
    explicit GLabel(std::string text);
    GLabel(std::string text, double x, double y);

    // Unscaled and unrotated: (x, y - ascent, width, height). Otherwise the
    // box around the four transformed corners of that box.
    GRectangle getBounds() const override;

    // Every edge of the text's box lies inside.
    bool contains(double x, double y) const override;
    using GObject::contains;

    std::string getType() const override;

    // "GLabel(\"text\")", the text written as it is.
    std::string toString() const override;

    // Store and send the font, then ask the size, the ascent and the descent.
    void setFont(std::string newFont);
    std::string getFont() const;

    // Store and send the text, then ask the size; the ascent and descent stay.
    void setLabel(std::string text);
    std::string getLabel() const;

    double getFontAscent() const;
    double getFontDescent() const;

    // Stores the text and sends "GLabel.create" with it, then gives the label
    // the font "Dialog-13" as setFont does and measures it once more; the
    // location stays. Raises the errors of a malformed answer.
    void create(const std::string& text);

private:
    std::string label;
    std::string font;
    double width = 0;
    double height = 0;
    double ascent = 0;
    double descent = 0;

    void measureText();
    void measureFont();
};

#endif

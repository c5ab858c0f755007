/*
 * Implements the graphical objects. Each shape keeps its geometry locally for bounds and hit
 * tests, and sends every change to the back end through pp. After a scale or a rotation an object
 * sets transformed, and from then on its geometry goes through its Matrix2D: image maps local
 * points outward and preimage maps them back. Compounds and children are linked both ways. A
 * compound's contents lists its children, each child's listings lists every compound holding it,
 * and parent names the last compound it was added to. add, removeAt and both destructors update
 * both sides, and the walks over nested compounds use explicit stacks.
 */
#include "gobjects.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <locale>
#include <sstream>
#include <typeinfo>
#include <unordered_set>
#include <vector>

#include "error.h"
#include "gmath.h"
#include "gwindow.h"
#include "platform.h"

static constexpr PlatformHandle pp{};

// The font of every new label.
static constexpr char DEFAULT_GLABEL_FONT[] = "Dialog-13";

namespace {

// A shape's description: the class name, then its values in parentheses
// joined by ", ". Numbers are written as an output stream writes them by
// default, in the classic locale so that the program's locale cannot change
// them, and NaN as "nan" whatever its sign bit.
class Description {
public:
    explicit Description(const char* type) {
        // Fixing the classic locale here keeps decimal points and digit grouping the same whatever
        // locale the program has set.
        out.imbue(std::locale::classic());
        out << type << '(';
    }

    Description& number(double value) {
        // Writes the separator before each value but the first, so no trailing comma is left.
        separate();
        if (std::isnan(value)) {
            out << "nan";
        } else {
            // Uses default stream formatting, with six significant digits: 20.5 is written as
            // 20.5, and 1234567 as 1.23457e+06.
            out << value;
        }
        return *this;
    }

    Description& flag(bool value) {
        separate();
        out << (value ? "true" : "false");
        return *this;
    }

    // Appends the closing parenthesis to a copy of the text, leaving the stream unchanged, so str
    // can be called more than once.
    std::string str() const { return out.str() + ")"; }

private:
    std::ostringstream out;
    bool first = true;

    void separate() {
        if (!first) out << ", ";
        first = false;
    }
};

// The smallest box around the points that enter it.
class Extremes {
public:
    // Starts from the box of one point.
    explicit Extremes(const GPoint& first)
        : minX(first.getX()), minY(first.getY()), maxX(first.getX()), maxY(first.getY()) {}

    // Starts from nothing: the minima at 1e20 and the maxima at -1e20.
    Extremes() : minX(1e20), minY(1e20), maxX(-1e20), maxY(-1e20) {}

    void enter(const GPoint& pt) {
        minX = std::min(minX, pt.getX());
        minY = std::min(minY, pt.getY());
        maxX = std::max(maxX, pt.getX());
        maxY = std::max(maxY, pt.getY());
    }

    // The box moved by (x, y).
    GRectangle box(double x, double y) const {
        // For example, the points (2, 5) and (-1, 3) moved by (10, 10) give GRectangle(9, 13, 3,
        // 2). With no points entered, the box has a width of -2e20.
        return GRectangle(x + minX, y + minY, maxX - minX, maxY - minY);
    }

private:
    double minX;
    double minY;
    double maxX;
    double maxY;
};

double squaredDistance(double x0, double y0, double x1, double y1) {
    // Left squared so that callers compare it against squared thresholds and need no square root.
    return (x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0);
}

// Whether the value rounds to zero in single precision. A value beyond the
// float range is not zero and is never converted: converting it would be
// undefined.
bool isZeroAsFloat(double value) {
    return std::fabs(value) <= FLT_MAX && static_cast<float>(value) == 0.0f;
}

// An angle in degrees taken into [0, 360]: a negative multiple of 360 gives
// 360, any other multiple 0.
double normalizeAngle(double angle) {
    // For example, -90 gives 270 and 450 gives 90.
    return angle < 0 ? 360 - std::fmod(-angle, 360) : std::fmod(angle, 360);
}

}  // namespace

// ---- GObject::Matrix2D ----

GPoint GObject::Matrix2D::image(double u, double v) const {
    // Multiplies the matrix by the column vector (u, v), taking a point from the shape's local
    // frame to its parent's frame, relative to its location.
    return GPoint(m00 * u + m01 * v, m10 * u + m11 * v);
}

GPoint GObject::Matrix2D::image(const GPoint& pt) const {
    return image(pt.getX(), pt.getY());
}

GPoint GObject::Matrix2D::preimage(double u, double v) const {
    // Inverts the matrix by the two-by-two determinant. A singular matrix, as after scale(0),
    // makes det zero and every result infinite or NaN.
    double det = m00 * m11 - m10 * m01;
    return GPoint((m11 * u - m01 * v) / det, (m00 * v - m10 * u) / det);
}

GPoint GObject::Matrix2D::preimage(const GPoint& pt) const {
    return preimage(pt.getX(), pt.getY());
}

void GObject::Matrix2D::applyScale(double sx, double sy) {
    // Scales the columns, which is the matrix times diag(sx, sy): the new scale acts in local
    // coordinates, before any earlier transform.
    m00 *= sx;
    m01 *= sy;
    m10 *= sx;
    m11 *= sy;
}

void GObject::Matrix2D::applyRotate(double theta) {
    double c = cosDegrees(theta);
    double s = sinDegrees(theta);
    // The old first column is saved because m00 and m10 are overwritten before the lines for m01
    // and m11 read them.
    double old00 = m00;
    double old10 = m10;
    // This is the matrix times [[c, s], [-s, c]]. From the identity, rotate(90) maps (1, 0) to (0,
    // -1), which is upward on a screen whose y axis points down.
    m00 = c * old00 - s * m01;
    m01 = s * old00 + c * m01;
    m10 = c * old10 - s * m11;
    m11 = s * old10 + c * m11;
}

// ---- GObject ----

GObject::~GObject() {
    // Leaves every compound first, so that no compound's contents keeps a pointer to this object,
    // and only then tells the back end.
    leaveCompounds();
    pp->deleteGObject(this);
}

void GObject::leaveCompounds() {
    for (GCompound* compound : listings) {
        Vector<GObject*>& contents = compound->contents;
        // Walks backward so that remove(i) never shifts an unvisited entry into slot i. This
        // removes every occurrence, including those from a child added twice.
        for (int i = contents.size() - 1; i >= 0; i--) {
            if (contents[i] == this) contents.remove(i);
        }
    }
    listings.clear();
}

// Removes only the first matching entry. add appends one entry per call, so each removal undoes
// exactly one add.
void GObject::dropListing(const GCompound* compound) {
    for (int i = 0; i < listings.size(); i++) {
        if (listings[i] == compound) {
            listings.remove(i);
            return;
        }
    }
}

bool GObject::contains(double px, double py) const {
    // Shapes that are not transformed are hit anywhere inside their bounds. Subclasses with finer
    // tests override this method.
    if (transformed) return pp->contains(this, px, py);
    return getBounds().contains(px, py);
}

bool GObject::contains(GPoint pt) const {
    return contains(pt.getX(), pt.getY());
}

double GObject::getX() const {
    return x;
}

double GObject::getY() const {
    return y;
}

GPoint GObject::getLocation() const {
    return GPoint(x, y);
}

void GObject::setLocation(double newX, double newY) {
    x = newX;
    y = newY;
    // The local fields are updated before the command goes out, with the values as given.
    pp->setLocation(this, x, y);
}

void GObject::setLocation(const GPoint& pt) {
    setLocation(pt.getX(), pt.getY());
}

void GObject::move(double dx, double dy) {
    setLocation(x + dx, y + dy);
}

double GObject::getWidth() const {
    // Taken from the bounds, so a rotated shape reports the width of the box around it, not its
    // own width.
    return getBounds().getWidth();
}

double GObject::getHeight() const {
    return getBounds().getHeight();
}

GDimension GObject::getSize() const {
    GRectangle bounds = getBounds();
    return GDimension(bounds.getWidth(), bounds.getHeight());
}

void GObject::setLineWidth(double newLineWidth) {
    lineWidth = newLineWidth;
    pp->setLineWidth(this, lineWidth);
}

double GObject::getLineWidth() const {
    return lineWidth;
}

void GObject::setColor(const std::string& newColor) {
    color = newColor;
    pp->setColor(this, color);
}

void GObject::setColor(int rgb) {
    setColor(convertRGBToColor(rgb));
}

std::string GObject::getColor() const {
    // Returns the stored color after a round trip through RGB, not the text exactly as it was
    // given.
    return convertRGBToColor(convertColorToRGB(color));
}

void GObject::scale(double sf) {
    scale(sf, sf);
}

void GObject::scale(double sx, double sy) {
    // Factors build up in the matrix; scale(2) followed by scale(3) leaves a factor of 6.
    transformed = true;
    matrix.applyScale(sx, sy);
    pp->scale(this, sx, sy);
}

void GObject::rotate(double theta) {
    transformed = true;
    matrix.applyRotate(theta);
    pp->rotate(this, theta);
}

void GObject::setVisible(bool flag) {
    visible = flag;
    pp->setVisible(this, visible);
}

bool GObject::isVisible() const {
    return visible;
}

GCompound* GObject::getParent() const {
    return parent;
}

void GObject::sendForward() {
    // Does nothing without a parent. Only the parent's order changes, even when other compounds
    // also list this object.
    if (parent != nullptr) parent->sendForward(this);
}

void GObject::sendToFront() {
    if (parent != nullptr) parent->sendToFront(this);
}

void GObject::sendBackward() {
    if (parent != nullptr) parent->sendBackward(this);
}

void GObject::sendToBack() {
    if (parent != nullptr) parent->sendToBack(this);
}

GPoint GObject::toLocal(double px, double py) const {
    // Removes the location first, then undoes the matrix, because the matrix acts about the
    // location.
    if (transformed) return matrix.preimage(px - x, py - y);
    return GPoint(px - x, py - y);
}

GPoint GObject::localImage(const GPoint& pt) const {
    return transformed ? matrix.image(pt) : pt;
}

GRectangle GObject::boundsOfLocalBox(double left, double top, double width, double height) const {
    // Without a transform, the local box is simply shifted by the location.
    if (!transformed) return GRectangle(x + left, y + top, width, height);
    // All four corners are mapped because a rotation can send any of them to an extreme. For a 10
    // by 20 box turned 90 degrees at (0, 0), the corners map to (0, 0), (20, 0), (20, -10) and (0,
    // -10), giving GRectangle(0, -10, 20, 10).
    Extremes extremes(matrix.image(left, top));
    extremes.enter(matrix.image(left, top + height));
    extremes.enter(matrix.image(left + width, top + height));
    extremes.enter(matrix.image(left + width, top));
    return extremes.box(x, y);
}

bool GObject::localBoxContains(double px, double py, double width, double height) const {
    GPoint local = toLocal(px, py);
    double u = local.getX();
    double v = local.getY();
    // The left and top edges are excluded and the right and bottom edges included: u equal to 0
    // misses, u equal to width hits.
    return u > 0 && u <= width && v > 0 && v <= height;
}

// ---- FilledShape ----

namespace corvanth_detail {

void FilledShape::setFilled(bool flag) {
    fillFlag = flag;
    pp->setFilled(this, fillFlag);
}

bool FilledShape::isFilled() const {
    return fillFlag;
}

// The text is stored as given, then in its "#" form unless it is empty; a
// text that names no color raises with the text left stored and nothing sent.
void FilledShape::setFillColor(const std::string& newColor) {
    fillColor = newColor;
    if (!fillColor.empty()) fillColor = convertRGBToColor(convertColorToRGB(fillColor));
    pp->setFillColor(this, fillColor);
}

void FilledShape::setFillColor(int rgb) {
    // Unlike the text form, this overload always stores the "#" form, and sends it to the back
    // end.
    fillColor = convertRGBToColor(rgb);
    pp->setFillColor(this, fillColor);
}

std::string FilledShape::getFillColor() const {
    return fillColor;
}

void FilledShape::clearFill() {
    // Changes only the stored fields; nothing is sent to the back end.
    fillFlag = false;
    fillColor = "";
}

// ---- BoxShape ----

GRectangle BoxShape::getBounds() const {
    return boundsOfLocalBox(0, 0, width, height);
}

void BoxShape::setSize(double newWidth, double newHeight) {
    // A transformed shape cannot be resized, because its width and height would no longer describe
    // its outline.
    if (transformed) error(std::string(className) + "::setSize: Object has been transformed");
    width = newWidth;
    height = newHeight;
    pp->setSize(this, width, height);
}

void BoxShape::setSize(const GDimension& size) {
    setSize(size.getWidth(), size.getHeight());
}

void BoxShape::setBounds(double newX, double newY, double newWidth, double newHeight) {
    // The location is set before the size. On a transformed shape the location has therefore
    // already changed when setSize raises.
    setLocation(newX, newY);
    setSize(newWidth, newHeight);
}

void BoxShape::setBounds(const GRectangle& bounds) {
    setBounds(bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight());
}

void BoxShape::resetBox(double newWidth, double newHeight) {
    // Puts the shape at the origin with no fill, before its create command goes out. The
    // constructors that take a location set it afterward.
    x = 0;
    y = 0;
    width = newWidth;
    height = newHeight;
    clearFill();
}

}  // namespace corvanth_detail

// ---- GCompound ----

GCompound::GCompound() {
    // Marks the object as a compound for the walks and checks that test this flag rather than the
    // type.
    isCompound = true;
    pp->createGCompound(this);
}

GCompound::~GCompound() {
    // The children are not deleted. Each one forgets this compound, and its parent pointer is
    // cleared only when it still names this compound.
    for (GObject* child : contents) {
        child->dropListing(this);
        if (child->parent == this) child->parent = nullptr;
    }
}

GRectangle GCompound::getBounds() const {
    GRectangle bounds;
    if (boundsOfShapes(bounds)) return bounds;
    // Empty bounds far away, the same as a box of a default Extremes. A compound at (5, 5) with no
    // shapes gives x equal to 5 + 1e20 and a width of -2e20.
    return GRectangle(x + 1e20, y + 1e20, -2e20, -2e20);
}

// The union of the children's bounds in the parent's coordinates. Child
// compounds that hold no shape are left out: their far-away empty bounds
// would stretch the union over every point. False when nothing counted.
//
// The walk keeps its own stack of the compounds it is inside, rather than
// recursing, so that compounds nested to any depth cannot exhaust the call
// stack. It visits the children in order, as a recursion would.
bool GCompound::boundsOfShapes(GRectangle& bounds) const {
    // One entry per compound being walked: the next child index, the box built so far in that
    // compound's local frame, and whether any shape has entered it.
    struct Level {
        const GCompound* compound;
        int next;
        Extremes extremes;
        bool counted;
    };
    // A child's bounds in the compound's parent's coordinates.
    auto enter = [](Level& level, const GRectangle& r) {
        const GCompound* compound = level.compound;
        double left = r.getX();
        double top = r.getY();
        double right = left + r.getWidth();
        double bottom = top + r.getHeight();
        // The child's bounds are already in this compound's local frame. localImage maps them
        // through the compound's matrix, and box later adds its location.
        level.extremes.enter(compound->localImage(GPoint(left, top)));
        level.extremes.enter(compound->localImage(GPoint(right, bottom)));
        // Two opposite corners span the box until the matrix turns it.
        if (compound->transformed) {
            level.extremes.enter(compound->matrix.image(right, top));
            level.extremes.enter(compound->matrix.image(left, bottom));
        }
        level.counted = true;
    };
    // The root level starts with an empty box, so a compound with no shapes counts as nothing.
    std::vector<Level> levels = {{this, 0, Extremes(), false}};
    while (true) {
        // Fetched again on every pass because push_back can move the vector's elements, which
        // would leave an older reference dangling.
        Level& level = levels.back();
        if (level.next < level.compound->contents.size()) {
            GObject* child = level.compound->contents[level.next++];
            if (child->isCompound) {
                // A child compound gets a level of its own. Its box enters this level only once it
                // is finished, through the code below.
                levels.push_back({static_cast<const GCompound*>(child), 0, Extremes(), false});
            } else {
                enter(level, child->getBounds());
            }
            continue;
        }
        bool counted = level.counted;
        // bounds is reused to carry the finished box up. For example, a compound at (10, 10)
        // holding the rectangle (0, 0, 5, 5) gives (10, 10, 5, 5).
        if (counted) bounds = level.extremes.box(level.compound->x, level.compound->y);
        levels.pop_back();
        if (levels.empty()) return counted;
        if (counted) enter(levels.back(), bounds);
    }
}

// True as soon as a child, tried from the back, holds the point made local,
// with child compounds searched depth first. Like the bounds, the walk keeps
// its own stack. It goes down into plain compounds only: a subclass may have
// a hit test of its own, which it is asked for.
bool GCompound::contains(double px, double py) const {
    struct Level {
        const GCompound* compound;
        GPoint point;
        int next;
    };
    // The point is made local to each compound as the walk enters it, so each child is tested in
    // its own parent's frame.
    std::vector<Level> levels = {{this, toLocal(px, py), 0}};
    while (!levels.empty()) {
        Level& level = levels.back();
        if (level.next == level.compound->contents.size()) {
            levels.pop_back();
            continue;
        }
        const GObject* child = level.compound->contents[level.next++];
        double u = level.point.getX();
        double v = level.point.getY();
        // An exact type test: a subclass of GCompound is not entered but asked through its own
        // contains.
        if (typeid(*child) == typeid(GCompound)) {
            const GCompound* inner = static_cast<const GCompound*>(child);
            levels.push_back({inner, inner->toLocal(u, v), 0});
        } else if (child->contains(u, v)) {
            return true;
        }
    }
    return false;
}

std::string GCompound::getType() const {
    return "GCompound";
}

std::string GCompound::toString() const {
    return "GCompound(...)";
}

// True when this compound is outer or is listed in it, directly or through
// any chain of compounds. The walk goes up through every compound that lists
// a compound on the way, not only through parents, and visits each once.
bool GCompound::liesWithin(const GCompound* outer) const {
    // A depth-first walk up the listings. seen stops a compound that is reachable by two paths
    // from being expanded twice, and ends the walk on any cycle.
    std::vector<const GCompound*> pending = {this};
    std::unordered_set<const GCompound*> seen = {this};
    while (!pending.empty()) {
        const GCompound* compound = pending.back();
        pending.pop_back();
        if (compound == outer) return true;
        for (const GCompound* holder : compound->listings) {
            if (seen.insert(holder).second) pending.push_back(holder);
        }
    }
    return false;
}

void GCompound::checkAddable(const GObject* obj) const {
    if (obj == nullptr) error("GCompound::add: Cannot add a null object");
    // The check asks whether this compound lies within obj. If A holds B, then B.add(A) raises,
    // because B is listed in A.
    if (obj->isCompound && liesWithin(static_cast<const GCompound*>(obj))) {
        error("GCompound::add: Cannot add a compound to itself or to a compound inside it");
    }
}

void GCompound::add(GObject* obj) {
    checkAddable(obj);
    // The back end is told before the local lists change.
    pp->add(this, obj);
    contents.add(obj);
    // One listing per add: adding the same child twice lists this compound twice, and it appears
    // twice in contents.
    obj->listings.add(this);
    obj->parent = this;
}

void GCompound::add(GObject* obj, double left, double top) {
    checkAddable(obj);
    // The object is checked before it is moved, so a rejected object keeps its place. add then
    // checks it again.
    obj->setLocation(left, top);
    add(obj);
}

void GCompound::remove(GObject* obj) {
    // Removes only the first occurrence of the object.
    int index = findGObject(obj);
    if (index != -1) removeAt(index);
}

// The child leaves and forgets its parent before the command goes out, so
// that a send that fails leaves no link to this compound behind.
void GCompound::removeAt(int index) {
    GObject* child = contents[index];
    contents.remove(index);
    child->dropListing(this);
    child->parent = nullptr;
    // The back end is told last, once the local links are gone.
    pp->remove(child);
}

void GCompound::removeAll() {
    while (!contents.isEmpty()) removeAt(0);
}

int GCompound::getElementCount() const {
    return contents.size();
}

GObject* GCompound::getElement(int index) const {
    return contents.get(index);
}

int GCompound::findGObject(GObject* obj) const {
    for (int i = 0; i < contents.size(); i++) {
        if (contents[i] == obj) return i;
    }
    return -1;
}

void GCompound::moveChild(GObject* obj, int from, int to) {
    // to indexes the list after the removal. In a list of 4, sendToFront from index 1 computes to
    // as 3 before the call; after the removal the list holds 3, so inserting at 3 appends.
    contents.remove(from);
    contents.insert(to, obj);
}

void GCompound::sendForward(GObject* obj) {
    int index = findGObject(obj);
    // Nothing is sent when the object is missing or already in front, so the back end is told only
    // of real moves.
    if (index == -1 || index == contents.size() - 1) return;
    moveChild(obj, index, index + 1);
    pp->sendForward(obj);
}

void GCompound::sendToFront(GObject* obj) {
    int index = findGObject(obj);
    if (index == -1 || index == contents.size() - 1) return;
    moveChild(obj, index, contents.size() - 1);
    pp->sendToFront(obj);
}

void GCompound::sendBackward(GObject* obj) {
    int index = findGObject(obj);
    // Already at the back, or missing, means no move and no command.
    if (index == -1 || index == 0) return;
    moveChild(obj, index, index - 1);
    pp->sendBackward(obj);
}

void GCompound::sendToBack(GObject* obj) {
    int index = findGObject(obj);
    if (index == -1 || index == 0) return;
    moveChild(obj, index, 0);
    pp->sendToBack(obj);
}

// ---- GRect ----

GRect::GRect(double boxWidth, double boxHeight) : BoxShape("GRect") {
    create(boxWidth, boxHeight);
}

GRect::GRect(double left, double top, double boxWidth, double boxHeight) : BoxShape("GRect") {
    create(boxWidth, boxHeight);
    // The location is set after create, which puts the shape at the origin.
    setLocation(left, top);
}

void GRect::create(double newWidth, double newHeight) {
    resetBox(newWidth, newHeight);
    pp->createGRect(this, width, height);
}

bool GRect::contains(double px, double py) const {
    // Uses the half-open edge rule of localBoxContains.
    return localBoxContains(px, py, width, height);
}

std::string GRect::getType() const {
    return "GRect";
}

std::string GRect::toString() const {
    // For example, a 30 by 40 rectangle at (10, 20) gives "GRect(10, 20, 30, 40)".
    return Description("GRect").number(x).number(y).number(width).number(height).str();
}

// ---- GRoundRect ----

GRoundRect::GRoundRect(double boxWidth, double boxHeight, double cornerSize) {
    createRoundRect(boxWidth, boxHeight, cornerSize);
}

GRoundRect::GRoundRect(double left, double top, double boxWidth, double boxHeight, double cornerSize) {
    createRoundRect(boxWidth, boxHeight, cornerSize);
    setLocation(left, top);
}

void GRoundRect::createRoundRect(double newWidth, double newHeight, double newCorner) {
    resetBox(newWidth, newHeight);
    corner = newCorner;
    // The corner is stored before the create command so that the command carries it.
    pp->createGRoundRect(this, width, height, corner);
}

// Inside the closed box, less what the corner arcs cut off. Each corner is a
// quarter of an ellipse with half-axes a and b, no larger than half the box.
bool GRoundRect::contains(double px, double py) const {
    GPoint local = toLocal(px, py);
    double u = local.getX();
    double v = local.getY();
    // The edges count as inside here, unlike the rule GRect uses.
    if (u < 0 || u > width || v < 0 || v > height) return false;
    double a = std::min(width, corner) / 2;
    double b = std::min(height, corner) / 2;
    // dx and dy are the distances to the nearest vertical and the nearest horizontal side.
    double dx = std::min(u, width - u);
    double dy = std::min(v, height - v);
    if (dx > a || dy > b) return true;
    // This is the ellipse test about the centre of the corner arc, at (a, b) from the corner. For
    // a 100 by 50 box with corner 20, the point (1, 1) misses (1.62 > 1), while (5, 5) hits (0.5).
    return (dx - a) * (dx - a) / (a * a) + (dy - b) * (dy - b) / (b * b) <= 1;
}

std::string GRoundRect::getType() const {
    return "GRoundRect";
}

std::string GRoundRect::toString() const {
    return Description("GRoundRect").number(x).number(y).number(width).number(height).number(corner).str();
}

// ---- G3DRect ----

G3DRect::G3DRect(double boxWidth, double boxHeight, bool drawnRaised) {
    create3DRect(boxWidth, boxHeight, drawnRaised);
}

G3DRect::G3DRect(double left, double top, double boxWidth, double boxHeight, bool drawnRaised) {
    create3DRect(boxWidth, boxHeight, drawnRaised);
    setLocation(left, top);
}

void G3DRect::create3DRect(double newWidth, double newHeight, bool newRaised) {
    resetBox(newWidth, newHeight);
    raised = newRaised;
    // The raised flag goes out with the create command.
    pp->createG3DRect(this, width, height, raised);
}

std::string G3DRect::getType() const {
    return "G3DRect";
}

std::string G3DRect::toString() const {
    return Description("G3DRect").number(x).number(y).number(width).number(height).flag(raised).str();
}

// Only the flag changes; the size and location are untouched.
void G3DRect::setRaised(bool flag) {
    raised = flag;
    pp->setRaised(this, raised);
}

bool G3DRect::isRaised() const {
    return raised;
}

// ---- GOval ----

GOval::GOval(double boxWidth, double boxHeight) : BoxShape("GOval") {
    create(boxWidth, boxHeight);
}

GOval::GOval(double left, double top, double boxWidth, double boxHeight) : BoxShape("GOval") {
    create(boxWidth, boxHeight);
    setLocation(left, top);
}

void GOval::create(double newWidth, double newHeight) {
    resetBox(newWidth, newHeight);
    pp->createGOval(this, width, height);
}

bool GOval::contains(double px, double py) const {
    GPoint local = toLocal(px, py);
    double rx = width / 2;
    double ry = height / 2;
    // A flat oval contains nothing, and the test also avoids dividing by zero.
    if (rx == 0 || ry == 0) return false;
    double du = local.getX() - rx;
    double dv = local.getY() - ry;
    // This is the ellipse equation about the box centre. For a 40 by 20 oval, the centre (20, 10)
    // gives 0 and hits, while the corner (0, 0) gives 2 and misses.
    return du * du / (rx * rx) + dv * dv / (ry * ry) <= 1;
}

std::string GOval::getType() const {
    return "GOval";
}

std::string GOval::toString() const {
    return Description("GOval").number(x).number(y).number(width).number(height).str();
}

// ---- GArc ----

GArc::GArc(double width, double height, double startAngle, double sweepAngle) {
    create(width, height, startAngle, sweepAngle);
}

GArc::GArc(double left, double top, double width, double height, double startAngle, double sweepAngle) {
    create(width, height, startAngle, sweepAngle);
    setLocation(left, top);
}

void GArc::create(double width, double height, double newStart, double newSweep) {
    // Sets up the frame at the origin, without a fill, before the create command; the constructor
    // with a location moves it afterward.
    x = 0;
    y = 0;
    frameWidth = width;
    frameHeight = height;
    start = newStart;
    sweep = newSweep;
    clearFill();
    pp->createGArc(this, frameWidth, frameHeight, start, sweep);
}

bool GArc::containsAngle(double theta) const {
    // Taking the lower end makes a negative sweep work. Start 90 with sweep -45 becomes start 45
    // with sweep 45.
    double s = std::min(start, start + sweep);
    double sw = std::fabs(sweep);
    if (sw >= 360) return true;
    theta = normalizeAngle(theta);
    s = normalizeAngle(s);
    // This handles an arc that wraps past 360. For s equal to 300 and sw equal to 90, the arc
    // contains the angles from 300 up and those up to 30.
    if (s + sw > 360) return theta >= s || theta <= s + sw - 360;
    return s <= theta && theta <= s + sw;
}

GRectangle GArc::getBounds() const {
    // Once transformed, the arc's bounds are asked of the back end.
    if (transformed) return pp->getBounds(this);
    double rx = frameWidth / 2;
    double ry = frameHeight / 2;
    double cx = x + rx;
    double cy = y + ry;
    double startRadians = start * PI / 180;
    double endRadians = startRadians + sweep * PI / 180;
    double x1 = cx + rx * std::cos(startRadians);
    double y1 = cy - ry * std::sin(startRadians);
    double x2 = cx + rx * std::cos(endRadians);
    double y2 = cy - ry * std::sin(endRadians);
    double xMin = std::min(x1, x2);
    double xMax = std::max(x1, x2);
    double yMin = std::min(y1, y2);
    double yMax = std::max(y1, y2);
    // Each axis direction the arc passes through pushes the box out to the ellipse. For a 100 by
    // 100 frame at (0, 0) with start 0 and sweep 90, the endpoints (100, 50) and (50, 0) widen to
    // the box (50, 0, 50, 50).
    if (containsAngle(0)) xMax = cx + rx;
    if (containsAngle(90)) yMin = cy - ry;
    if (containsAngle(180)) xMin = cx - rx;
    if (containsAngle(270)) yMax = cy + ry;
    // A filled arc is a wedge, so its centre is part of it too.
    if (fillFlag) {
        xMin = std::min(xMin, cx);
        yMin = std::min(yMin, cy);
        xMax = std::max(xMax, cx);
        yMax = std::max(yMax, cy);
    }
    return GRectangle(xMin, yMin, xMax - xMin, yMax - yMin);
}

// An outline is hit within a band around it whose width, measured in the
// ellipse equation, is 2.5 over the mean radius.
bool GArc::contains(double px, double py) const {
    if (transformed) {
        // Maps the point back into the untransformed frame about the arc's location, so that the
        // tests below can use the plain ellipse.
        GPoint local = matrix.preimage(px - x, py - y);
        px = x + local.getX();
        py = y + local.getY();
    }
    double rx = frameWidth / 2;
    double ry = frameHeight / 2;
    if (rx == 0 || ry == 0) return false;
    double dx = px - (x + rx);
    double dy = py - (y + ry);
    double r = dx * dx / (rx * rx) + dy * dy / (ry * ry);
    if (fillFlag) {
        if (r > 1) return false;
    } else if (std::fabs(1 - r) > 2.5 / ((rx + ry) / 2)) {
        return false;
    }
    // The coordinates are scaled to the unit circle before atan2, and dy is negated so that angles
    // grow counter-clockwise on the screen.
    return containsAngle(std::atan2(-dy / ry, dx / rx) * 180 / PI);
}

std::string GArc::getType() const {
    return "GArc";
}

std::string GArc::toString() const {
    return Description("GArc")
        .number(x)
        .number(y)
        .number(frameWidth)
        .number(frameHeight)
        .number(start)
        .number(sweep)
        .str();
}

void GArc::setStartAngle(double newStart) {
    start = newStart;
    pp->setStartAngle(this, start);
}

double GArc::getStartAngle() const {
    return start;
}

void GArc::setSweepAngle(double newSweep) {
    sweep = newSweep;
    pp->setSweepAngle(this, sweep);
}

double GArc::getSweepAngle() const {
    return sweep;
}

GPoint GArc::getStartPoint() const {
    return getArcPoint(start);
}

GPoint GArc::getEndPoint() const {
    return getArcPoint(start + sweep);
}

GPoint GArc::getArcPoint(double angle) const {
    double rx = frameWidth / 2;
    double ry = frameHeight / 2;
    double t = angle * PI / 180;
    // Ignores any transform. For a 100 by 100 frame at (0, 0), an angle of 90 gives (50, 0).
    return GPoint(x + rx + rx * std::cos(t), y + ry - ry * std::sin(t));
}

void GArc::setFrameRectangle(double newX, double newY, double width, double height) {
    x = newX;
    y = newY;
    frameWidth = width;
    frameHeight = height;
    // Moves the arc as well as resizing it, since the frame's corner is the location.
    pp->setFrameRectangle(this, x, y, frameWidth, frameHeight);
}

void GArc::setFrameRectangle(const GRectangle& frame) {
    setFrameRectangle(frame.getX(), frame.getY(), frame.getWidth(), frame.getHeight());
}

GRectangle GArc::getFrameRectangle() const {
    return GRectangle(x, y, frameWidth, frameHeight);
}

// ---- GLine ----

GLine::GLine(double x0, double y0, double x1, double y1) {
    // The back end is given absolute end points; the line itself stores its start and an offset to
    // its end.
    pp->createGLine(this, x0, y0, x1, y1);
    x = x0;
    y = y0;
    dx = x1 - x0;
    dy = y1 - y0;
}

GRectangle GLine::getBounds() const {
    // Only the end is mapped, because the start is the location that the matrix acts about. The
    // line from (10, 10) to (4, 20) gives GRectangle(4, 10, 6, 10).
    GPoint end = localImage(GPoint(dx, dy));
    double ex = end.getX();
    double ey = end.getY();
    double left = ex < 0 ? x + ex : x;
    double top = ey < 0 ? y + ey : y;
    return GRectangle(left, top, std::fabs(ex), std::fabs(ey));
}

// Within 1.5 of either end point, or of the foot of the perpendicular from
// the point to the line, inside the segment's box widened by 1.5.
bool GLine::contains(double px, double py) const {
    const double NEAR = 1.5 * 1.5;
    GPoint end = localImage(GPoint(dx, dy));
    double x0 = x;
    double y0 = y;
    double x1 = x + end.getX();
    double y1 = y + end.getY();
    if (squaredDistance(px, py, x0, y0) < NEAR) return true;
    if (squaredDistance(px, py, x1, y1) < NEAR) return true;
    // A point outside the segment's widened box cannot hit, which limits the perpendicular test
    // below to near the segment.
    if (px < std::min(x0, x1) - 1.5 || px > std::max(x0, x1) + 1.5) return false;
    if (py < std::min(y0, y1) - 1.5 || py > std::max(y0, y1) + 1.5) return false;
    // Tested in single precision, so a line so short that its length rounds to zero, such as
    // 1e-50, is never hit except near its ends. This also avoids dividing by zero.
    if (isZeroAsFloat(x0 - x1) && isZeroAsFloat(y0 - y1)) return false;
    // t is where the perpendicular foot falls along the line: 0 at the start, 1 at the end.
    double t = ((px - x0) * (x1 - x0) + (py - y0) * (y1 - y0)) / squaredDistance(x0, y0, x1, y1);
    double footX = x0 + t * (x1 - x0);
    double footY = y0 + t * (y1 - y0);
    return squaredDistance(px, py, footX, footY) < NEAR;
}

std::string GLine::getType() const {
    return "GLine";
}

std::string GLine::toString() const {
    return Description("GLine").number(x).number(y).number(x + dx).number(y + dy).str();
}

void GLine::setStartPoint(double newX, double newY) {
    // Keeps the end point fixed. For the line from (0, 0) to (10, 0), moving the start to (2, 3)
    // makes the offset (8, -3), so the end stays at (10, 0).
    dx += x - newX;
    dy += y - newY;
    x = newX;
    y = newY;
    pp->setStartPoint(this, x, y);
}

GPoint GLine::getStartPoint() const {
    return GPoint(x, y);
}

void GLine::setEndPoint(double endX, double endY) {
    // The end alone moves; the back end is given its absolute position.
    dx = endX - x;
    dy = endY - y;
    pp->setEndPoint(this, endX, endY);
}

GPoint GLine::getEndPoint() const {
    return GPoint(x + dx, y + dy);
}

// ---- GPolygon ----

GPolygon::GPolygon() {
    pp->createGPolygon(this);
}

GRectangle GPolygon::getBounds() const {
    // With no vertices, the bounds are an empty box at the location.
    if (vertices.isEmpty()) return GRectangle(x, y, 0, 0);
    // Vertices are local to the location. Seeding with the first vertex means the loop enters it
    // twice, which does no harm.
    Extremes extremes(localImage(vertices[0]));
    for (const GPoint& vertex : vertices) extremes.enter(localImage(vertex));
    return extremes.box(x, y);
}

// Counts the edges that cross the level line through the point on its
// right: an odd count means inside. A last vertex that repeats the first
// adds no edge.
bool GPolygon::contains(double px, double py) const {
    int n = vertices.size();
    if (n < 2) return false;
    if (vertices[n - 1] == vertices[0]) n--;
    double qx = px - x;
    double qy = py - y;
    GPoint a = localImage(vertices[0]);
    int crossings = 0;
    for (int i = 1; i <= n; i++) {
        // The index wraps with i % n, so the last pass closes the polygon with the edge back to
        // vertex 0.
        GPoint b = localImage(vertices[i % n]);
        // The half-open test counts a vertex lying on the level line once, and ensures the two y
        // values differ before the division.
        if ((a.getY() > qy) != (b.getY() > qy) &&
            (b.getX() - a.getX()) * (qy - a.getY()) / (b.getY() - a.getY()) > qx - a.getX()) {
            crossings++;
        }
        a = b;
    }
    return crossings % 2 == 1;
}

std::string GPolygon::getType() const {
    return "GPolygon";
}

std::string GPolygon::toString() const {
    return "GPolygon(" + std::to_string(vertices.size()) + " vertices)";
}

void GPolygon::addVertex(double vx, double vy) {
    // The current point is remembered so that addEdge can go on from the last vertex.
    cx = vx;
    cy = vy;
    vertices.add(GPoint(cx, cy));
    pp->addVertex(this, cx, cy);
}

void GPolygon::addEdge(double dx, double dy) {
    addVertex(cx + dx, cy + dy);
}

void GPolygon::addPolarEdge(double r, double theta) {
    double t = theta * PI / 180;
    // The y part is negated for the screen. r equal to 10 with theta equal to 90 adds an edge of
    // about (0, -10), which is upward.
    addEdge(r * std::cos(t), -r * std::sin(t));
}

Vector<GPoint> GPolygon::getVertices() const {
    return vertices;
}

// ---- GImage ----

GImage::GImage(std::string name) {
    create(name);
}

GImage::GImage(std::string name, double left, double top) {
    create(name);
    setLocation(left, top);
}

void GImage::create(const std::string& name) {
    filename = name;
    // The size comes from the back end, which loaded the named image.
    GDimension size = pp->createGImage(this, filename);
    width = size.getWidth();
    height = size.getHeight();
}

GRectangle GImage::getBounds() const {
    return boundsOfLocalBox(0, 0, width, height);
}

bool GImage::contains(double px, double py) const {
    return localBoxContains(px, py, width, height);
}

std::string GImage::getType() const {
    return "GImage";
}

std::string GImage::toString() const {
    return "GImage(\"" + filename + "\")";
}

// ---- GLabel ----

GLabel::GLabel(std::string text) {
    create(text);
}

GLabel::GLabel(std::string text, double left, double baseline) {
    create(text);
    setLocation(left, baseline);
}

// The back end is asked for the measurements twice: once by setFont, and
// once more after it.
void GLabel::create(const std::string& text) {
    label = text;
    pp->createGLabel(this, label);
    setFont(DEFAULT_GLABEL_FONT);
    measureText();
    measureFont();
}

void GLabel::measureText() {
    GDimension size = pp->getGLabelSize(this);
    width = size.getWidth();
    height = size.getHeight();
}

void GLabel::measureFont() {
    ascent = pp->getFontAscent(this);
    descent = pp->getFontDescent(this);
}

GRectangle GLabel::getBounds() const {
    // The location is the baseline, so the box starts ascent above it.
    return boundsOfLocalBox(0, -ascent, width, height);
}

bool GLabel::contains(double px, double py) const {
    GPoint local = toLocal(px, py);
    double u = local.getX();
    double v = local.getY();
    // Unlike the boxes of the other shapes, every edge counts as inside here.
    return u >= 0 && u <= width && v >= -ascent && v <= height - ascent;
}

std::string GLabel::getType() const {
    return "GLabel";
}

std::string GLabel::toString() const {
    return "GLabel(\"" + label + "\")";
}

void GLabel::setFont(std::string newFont) {
    font = newFont;
    pp->setFont(this, font);
    // A new font changes the text's size as well as its metrics, so both are measured again.
    measureText();
    measureFont();
}

std::string GLabel::getFont() const {
    return font;
}

void GLabel::setLabel(std::string text) {
    label = text;
    pp->setLabel(this, label);
    // Only the size is measured again, because the font, and with it the ascent and the descent,
    // has not changed.
    measureText();
}

std::string GLabel::getLabel() const {
    return label;
}

double GLabel::getFontAscent() const {
    return ascent;
}

double GLabel::getFontDescent() const {
    return descent;
}

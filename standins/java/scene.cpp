#include "scene.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <memory>

#include "fontmetrics.h"
#include "imagesize.h"
#include "picture.h"

namespace {

const double PI = 3.14159265358979323846;

double radians(double degrees) {
    return degrees * PI / 180;
}

// The point of the ellipse inscribed in the width x height box at the
// parametric angle, counter-clockwise on the screen.
Point ellipsePoint(double width, double height, double degrees) {
    double rx = width / 2;
    double ry = height / 2;
    return {rx + rx * std::cos(radians(degrees)), ry - ry * std::sin(radians(degrees))};
}

std::string absolutePath(const std::string& name) {
    if (!name.empty() && name[0] == '/') return name;
    std::unique_ptr<char, void (*)(void*)> cwd(realpath(".", nullptr), std::free);
    return cwd ? std::string(cwd.get()) + "/" + name : name;
}

// The hit tests from here on mirror the library's (CorvanthCPPLib/gobjects.cpp)
// rule for rule, on purpose: the back end answers the hit tests that the
// library leaves to it, and its answers must agree with the library's own.
// Like the real back end, the stand-in shares no code with the library, so a
// change to a rule there is made here too.

// Whether an angle lies on an arc, with angles normalised as the library's
// arcs do it.
double normaliseAngle(double a) {
    return a < 0 ? 360 - std::fmod(-a, 360) : std::fmod(a, 360);
}

bool arcContainsAngle(const Shape& arc, double theta) {
    double s = std::min(arc.start, arc.start + arc.sweep);
    double sw = std::fabs(arc.sweep);
    if (sw >= 360) return true;
    theta = normaliseAngle(theta);
    s = normaliseAngle(s);
    if (s + sw > 360) return theta >= s || theta <= s + sw - 360;
    return s <= theta && theta <= s + sw;
}

double distanceSquared(double ax, double ay, double bx, double by) {
    return (bx - ax) * (bx - ax) + (by - ay) * (by - ay);
}

bool segmentContains(double x0, double y0, double x1, double y1, double px, double py) {
    const double near = 2.25;
    if (distanceSquared(px, py, x0, y0) < near || distanceSquared(px, py, x1, y1) < near) return true;
    if (px < std::min(x0, x1) - 1.5 || px > std::max(x0, x1) + 1.5) return false;
    if (py < std::min(y0, y1) - 1.5 || py > std::max(y0, y1) + 1.5) return false;
    double length = distanceSquared(x0, y0, x1, y1);
    if (length == 0) return false;
    double t = ((px - x0) * (x1 - x0) + (py - y0) * (y1 - y0)) / length;
    return distanceSquared(px, py, x0 + t * (x1 - x0), y0 + t * (y1 - y0)) < near;
}

bool polygonContains(const std::vector<Point>& vertices, double qx, double qy) {
    std::size_t n = vertices.size();
    if (n < 2) return false;
    if (vertices[n - 1].x == vertices[0].x && vertices[n - 1].y == vertices[0].y) n--;
    int crossings = 0;
    Point a = vertices[0];
    for (std::size_t i = 1; i <= n; i++) {
        Point b = vertices[i % n];
        if ((a.y > qy) != (b.y > qy) && (b.x - a.x) * (qy - a.y) / (b.y - a.y) > qx - a.x) crossings++;
        a = b;
    }
    return crossings % 2 == 1;
}

bool roundRectContains(const Shape& s, double u, double v) {
    if (u < 0 || u > s.width || v < 0 || v > s.height) return false;
    double a = std::min(s.width, s.corner) / 2;
    double b = std::min(s.height, s.corner) / 2;
    double dx = std::min(u, s.width - u);
    double dy = std::min(v, s.height - v);
    if (dx > a || dy > b) return true;
    return (dx - a) * (dx - a) / (a * a) + (dy - b) * (dy - b) / (b * b) <= 1;
}

bool ovalContains(double width, double height, double u, double v) {
    double rx = width / 2;
    double ry = height / 2;
    if (rx == 0 || ry == 0) return false;
    return (u - rx) * (u - rx) / (rx * rx) + (v - ry) * (v - ry) / (ry * ry) <= 1;
}

bool arcContains(const Shape& arc, double u, double v) {
    double rx = arc.width / 2;
    double ry = arc.height / 2;
    if (rx == 0 || ry == 0) return false;
    double dx = u - rx;
    double dy = v - ry;
    double r = dx * dx / (rx * rx) + dy * dy / (ry * ry);
    if (arc.filled ? r > 1 : std::fabs(1 - r) > 2.5 / ((rx + ry) / 2)) return false;
    return arcContainsAngle(arc, std::atan2(-dy / ry, dx / rx) * 180 / PI);
}

}  // namespace

Point Shape::preimage(double px, double py) const {
    double det = m00 * m11 - m10 * m01;
    return {(m11 * px - m01 * py) / det, (m00 * py - m10 * px) / det};
}

// ---- Creation and structure ----

// A new object may take the id of a window's top compound that was
// deleted, and the window then shows it: it counts as changed.
Shape& Scene::make(const std::string& id, Shape::Kind kind) {
    if (shapes.count(id) != 0) deleteObject(id);
    Shape& made = shapes[id];
    made.kind = kind;
    touch(id);
    return made;
}

void Scene::createRect(const std::string& id, double width, double height) {
    Shape& rect = make(id, Shape::RECT);
    rect.width = width;
    rect.height = height;
}

void Scene::createRoundRect(const std::string& id, double width, double height, double corner) {
    Shape& rect = make(id, Shape::ROUND_RECT);
    rect.width = width;
    rect.height = height;
    rect.corner = corner;
}

void Scene::create3DRect(const std::string& id, double width, double height, bool raised) {
    Shape& rect = make(id, Shape::RECT_3D);
    rect.width = width;
    rect.height = height;
    rect.raised = raised;
}

void Scene::createOval(const std::string& id, double width, double height) {
    Shape& oval = make(id, Shape::OVAL);
    oval.width = width;
    oval.height = height;
}

void Scene::createArc(const std::string& id, double width, double height, double start, double sweep) {
    Shape& arc = make(id, Shape::ARC);
    arc.width = width;
    arc.height = height;
    arc.start = start;
    arc.sweep = sweep;
}

void Scene::createLine(const std::string& id, double x0, double y0, double x1, double y1) {
    Shape& line = make(id, Shape::LINE);
    line.x = x0;
    line.y = y0;
    line.dx = x1 - x0;
    line.dy = y1 - y0;
}

void Scene::createPolygon(const std::string& id) {
    make(id, Shape::POLYGON);
}

void Scene::createCompound(const std::string& id) {
    make(id, Shape::COMPOUND);
}

namespace {

void measureLabel(Shape& label) {
    FontSpec font = parseFont(label.font);
    label.width = textWidth(font, label.text);
    label.height = fontAscent(font) + fontDescent(font);
}

}  // namespace

void Scene::createLabel(const std::string& id, const std::string& text) {
    Shape& label = make(id, Shape::LABEL);
    label.text = text;
    measureLabel(label);
}

bool Scene::createImage(const std::string& id, const std::string& filename, std::string& problem) {
    ImageSize size = readImageSize(filename);
    if (!size.ok) {
        problem = size.problem;
        return false;
    }
    Shape& image = make(id, Shape::IMAGE);
    image.filename = filename;
    image.path = absolutePath(filename);
    image.width = size.width;
    image.height = size.height;
    return true;
}

void Scene::showBufferedImage(const std::string& id, double x, double y, double width, double height,
                              std::function<void(std::string& picture)> drawing) {
    Shape* image = shape(id);
    if (image == nullptr || image->kind != Shape::BUFFERED_IMAGE) {
        image = &make(id, Shape::BUFFERED_IMAGE);
        image->x = x;
        image->y = y;
    }
    image->width = width;
    image->height = height;
    image->drawing = std::move(drawing);
    touch(id);
}

Shape* Scene::shape(const std::string& id) {
    auto found = shapes.find(id);
    return found == shapes.end() ? nullptr : &found->second;
}

const Shape* Scene::find(const std::string& id) const {
    auto found = shapes.find(id);
    return found == shapes.end() ? nullptr : &found->second;
}

// The compound the child leaves shows it no longer.
void Scene::detach(const std::string& child) {
    Shape* shown = shape(child);
    if (shown == nullptr || shown->parent.empty()) return;
    touch(shown->parent);
    if (Shape* compound = shape(shown->parent)) compound->children.erase(shown->place);
    shown->parent.clear();
}

void Scene::deleteObject(const std::string& id) {
    Shape* gone = shape(id);
    if (gone == nullptr) return;
    // It may be a window's top compound, wherever it lies.
    touch(id);
    detach(id);
    for (const Child& orphan : gone->children) orphan.shape->parent.clear();
    shapes.erase(id);
}

// Whether adding the shape to the group would put a compound inside
// itself: the shape is the group, or one of the group's ancestors. That
// holds as well when the group lies among the shape's contents, so the
// group's ancestors and the shape's contents are walked in turn, a step of
// each at a time, and the answer is known when either walk ends: a deep nest
// costs each add no more than its smaller side. Building a nest in either
// order costs nothing, as a compound without children ends its walk at once.
bool Scene::wouldHoldItself(const Shape* group, const Shape* added) const {
    if (group == added) return true;
    struct Level {
        std::list<Child>::const_iterator next;
        std::list<Child>::const_iterator end;
    };
    std::vector<Level> open;
    if (!added->children.empty()) open.push_back({added->children.begin(), added->children.end()});
    const Shape* up = group;
    while (!open.empty()) {
        if (up == nullptr || up->parent.empty()) return false;
        up = find(up->parent);
        if (up == added) return true;
        Level& level = open.back();
        const Shape* inside = (level.next++)->shape;
        if (level.next == level.end) open.pop_back();
        if (inside == group) return true;
        if (!inside->children.empty()) open.push_back({inside->children.begin(), inside->children.end()});
    }
    return false;
}

void Scene::add(const std::string& compound, const std::string& child) {
    Shape* group = shape(compound);
    Shape* added = shape(child);
    if (group == nullptr || group->kind != Shape::COMPOUND || added == nullptr) return;
    // A compound inside itself would have no end.
    if (wouldHoldItself(group, added)) return;
    detach(child);
    group->children.push_back({child, added});
    added->place = std::prev(group->children.end());
    added->parent = compound;
    touch(child);
}

void Scene::remove(const std::string& child) {
    detach(child);
}

// Moves the child one place, or to the end, toward the front or the back.
// False when it is there already.
bool Scene::moveChild(const std::string& id, bool toFront, bool allTheWay) {
    Shape* child = shape(id);
    if (child == nullptr || child->parent.empty()) return false;
    std::list<Child>& list = shape(child->parent)->children;
    auto at = child->place;
    if (toFront ? std::next(at) == list.end() : at == list.begin()) return false;
    auto before =
        toFront ? (allTheWay ? list.end() : std::next(at, 2)) : (allTheWay ? list.begin() : std::prev(at));
    list.splice(before, list, at);
    touch(id);
    return true;
}

void Scene::sendForward(const std::string& id) {
    moveChild(id, true, false);
}

void Scene::sendToFront(const std::string& id) {
    moveChild(id, true, true);
}

void Scene::sendBackward(const std::string& id) {
    moveChild(id, false, false);
}

void Scene::sendToBack(const std::string& id) {
    moveChild(id, false, true);
}

// ---- Properties ----

void Scene::touch(const std::string& id) {
    touched.insert(id);
}

// Each object changed is traced up through the compounds that hold it,
// and each compound is passed once: a later trace stops where an earlier
// one passed. A window has changed when its top compound was passed, however
// deeply that compound lies in others.
void Scene::markChangedWindows() {
    if (touched.empty()) return;
    std::unordered_set<std::string> passed;
    for (const std::string& id : touched) {
        for (std::string up = id; passed.insert(up).second;) {
            const Shape* s = find(up);
            if (s == nullptr || s->parent.empty()) break;
            up = s->parent;
        }
    }
    touched.clear();
    for (auto& entry : windowsById) {
        if (passed.count(entry.second.top) != 0) entry.second.changed = true;
    }
}

template <typename Change>
void Scene::change(const std::string& id, Change apply) {
    if (Shape* s = shape(id)) {
        apply(*s);
        touch(id);
    }
}

void Scene::setLocation(const std::string& id, double x, double y) {
    change(id, [&](Shape& s) {
        s.x = x;
        s.y = y;
    });
}

void Scene::setSize(const std::string& id, double width, double height) {
    change(id, [&](Shape& s) {
        s.width = width;
        s.height = height;
    });
}

void Scene::setColor(const std::string& id, const std::string& color) {
    change(id, [&](Shape& s) { s.color = color; });
}

void Scene::setFillColor(const std::string& id, const std::string& color) {
    change(id, [&](Shape& s) { s.fillColor = color; });
}

void Scene::setFilled(const std::string& id, bool filled) {
    change(id, [&](Shape& s) { s.filled = filled; });
}

void Scene::setVisible(const std::string& id, bool visible) {
    change(id, [&](Shape& s) { s.visible = visible; });
}

void Scene::setLineWidth(const std::string& id, double width) {
    change(id, [&](Shape& s) { s.lineWidth = width; });
}

// Both multiply on the right, so the operation given last acts first on
// the local coordinates, as the library's own matrix does.
void Scene::scale(const std::string& id, double sx, double sy) {
    change(id, [&](Shape& s) {
        s.m00 *= sx;
        s.m01 *= sy;
        s.m10 *= sx;
        s.m11 *= sy;
    });
}

void Scene::rotate(const std::string& id, double degrees) {
    change(id, [&](Shape& s) {
        double c = std::cos(radians(degrees));
        double n = std::sin(radians(degrees));
        double m00 = c * s.m00 - n * s.m01;
        double m01 = n * s.m00 + c * s.m01;
        double m10 = c * s.m10 - n * s.m11;
        double m11 = n * s.m10 + c * s.m11;
        s.m00 = m00;
        s.m01 = m01;
        s.m10 = m10;
        s.m11 = m11;
    });
}

void Scene::setRaised(const std::string& id, bool raised) {
    change(id, [&](Shape& s) { s.raised = raised; });
}

void Scene::setStartAngle(const std::string& id, double degrees) {
    change(id, [&](Shape& s) { s.start = degrees; });
}

void Scene::setSweepAngle(const std::string& id, double degrees) {
    change(id, [&](Shape& s) { s.sweep = degrees; });
}

void Scene::setFrameRectangle(const std::string& id, double x, double y, double width, double height) {
    change(id, [&](Shape& s) {
        s.x = x;
        s.y = y;
        s.width = width;
        s.height = height;
    });
}

// The end stays where it was.
void Scene::setStartPoint(const std::string& id, double x, double y) {
    change(id, [&](Shape& s) {
        s.dx += s.x - x;
        s.dy += s.y - y;
        s.x = x;
        s.y = y;
    });
}

void Scene::setEndPoint(const std::string& id, double x, double y) {
    change(id, [&](Shape& s) {
        s.dx = x - s.x;
        s.dy = y - s.y;
    });
}

void Scene::addVertex(const std::string& id, double x, double y) {
    change(id, [&](Shape& s) { s.vertices.push_back({x, y}); });
}

void Scene::setFont(const std::string& id, const std::string& font) {
    change(id, [&](Shape& s) {
        s.font = font;
        if (s.kind == Shape::LABEL) measureLabel(s);
    });
}

void Scene::setLabel(const std::string& id, const std::string& text) {
    change(id, [&](Shape& s) {
        s.text = text;
        if (s.kind == Shape::LABEL) measureLabel(s);
    });
}

// ---- Queries ----

namespace {

// The points that bound a shape that is not a compound, in its own
// untransformed coordinates.
std::vector<Point> outline(const Shape& s) {
    std::vector<Point> points;
    switch (s.kind) {
    case Shape::LINE: points = {{0, 0}, {s.dx, s.dy}}; break;
    case Shape::POLYGON:
        points = s.vertices;
        if (points.empty()) points.push_back({0, 0});
        break;
    case Shape::LABEL: {
        double ascent = fontAscent(parseFont(s.font));
        points = {{0, -ascent}, {s.width, -ascent}, {0, s.height - ascent}, {s.width, s.height - ascent}};
        break;
    }
    case Shape::OVAL:
        for (int degrees = 0; degrees < 360; degrees++) {
            points.push_back(ellipsePoint(s.width, s.height, degrees));
        }
        break;
    case Shape::ARC: {
        double sweep = std::max(-360.0, std::min(360.0, s.sweep));
        for (int step = 0; step <= 360; step++) {
            points.push_back(ellipsePoint(s.width, s.height, s.start + sweep * step / 360));
        }
        if (s.filled) points.push_back({s.width / 2, s.height / 2});
        break;
    }
    default: points = {{0, 0}, {s.width, 0}, {0, s.height}, {s.width, s.height}};
    }
    return points;
}

// The smallest box that holds the points, placed by the shape into its
// parent's coordinates; false when there are none.
bool placedBox(const Shape& s, const std::vector<Point>& local, Box& box) {
    if (local.empty()) return false;
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (std::size_t i = 0; i < local.size(); i++) {
        Point mapped = s.image(local[i].x, local[i].y);
        double px = s.x + mapped.x;
        double py = s.y + mapped.y;
        minX = i == 0 ? px : std::min(minX, px);
        maxX = i == 0 ? px : std::max(maxX, px);
        minY = i == 0 ? py : std::min(minY, py);
        maxY = i == 0 ? py : std::max(maxY, py);
    }
    box = {minX, minY, maxX - minX, maxY - minY};
    return true;
}

void addCorners(const Box& box, std::vector<Point>& corners) {
    corners.insert(corners.end(), {{box.x, box.y},
                                   {box.x + box.width, box.y},
                                   {box.x, box.y + box.height},
                                   {box.x + box.width, box.y + box.height}});
}

bool containsLocal(const Shape& s, double u, double v) {
    switch (s.kind) {
    case Shape::ROUND_RECT: return roundRectContains(s, u, v);
    case Shape::OVAL: return ovalContains(s.width, s.height, u, v);
    case Shape::ARC: return arcContains(s, u, v);
    case Shape::LINE: return segmentContains(0, 0, s.dx, s.dy, u, v);
    case Shape::POLYGON: return polygonContains(s.vertices, u, v);
    case Shape::LABEL: {
        double ascent = fontAscent(parseFont(s.font));
        return 0 <= u && u <= s.width && -ascent <= v && v <= s.height - ascent;
    }
    case Shape::COMPOUND: return false;
    default: return 0 < u && u <= s.width && 0 < v && v <= s.height;
    }
}

}  // namespace

// A compound holds the point when one of its children does, in the
// compound's own coordinates. The nest is walked with a list of the shapes
// still to try rather than by recursion, so that no depth of compounds
// runs out of stack.
bool Scene::contains(const std::string& id, double x, double y, bool& inside) const {
    const Shape* s = find(id);
    if (s == nullptr) return false;
    struct Probe {
        const Shape* shape;
        double x;  // the point in the shape's parent's coordinates
        double y;
    };
    std::vector<Probe> toTry = {{s, x, y}};
    inside = false;
    while (!toTry.empty() && !inside) {
        Probe probe = toTry.back();
        toTry.pop_back();
        Point local = probe.shape->preimage(probe.x - probe.shape->x, probe.y - probe.shape->y);
        for (auto child = probe.shape->children.rbegin(); child != probe.shape->children.rend(); ++child) {
            toTry.push_back({child->shape, local.x, local.y});
        }
        inside = containsLocal(*probe.shape, local.x, local.y);
    }
    return true;
}

// A compound is bounded, as the library bounds it, by the corners of its
// children's bounds; an empty one by its origin alone. Measured innermost
// first with a stack of the compounds still open, not by recursion.
bool Scene::bounds(const std::string& id, Box& box) const {
    const Shape* s = find(id);
    if (s == nullptr) return false;
    struct Open {
        const Shape* compound;
        std::list<Child>::const_iterator next;
        std::vector<Point> corners;  // of the children measured so far
    };
    if (s->kind != Shape::COMPOUND) {
        placedBox(*s, outline(*s), box);
        return true;
    }
    std::vector<Open> open = {{s, s->children.begin(), {}}};
    while (true) {
        Open& innermost = open.back();
        if (innermost.next != innermost.compound->children.end()) {
            const Shape* child = (innermost.next++)->shape;
            Box measured;
            if (child->kind == Shape::COMPOUND) {
                open.push_back({child, child->children.begin(), {}});
            } else if (placedBox(*child, outline(*child), measured)) {
                addCorners(measured, innermost.corners);
            }
            continue;
        }
        Box measured;
        const Shape& done = *innermost.compound;
        bool sized = placedBox(done, innermost.corners, measured);
        open.pop_back();
        if (open.empty()) {
            box = sized ? measured : Box{done.x, done.y, 0, 0};
            return true;
        }
        if (sized) {
            addCorners(measured, open.back().corners);
        }
    }
}

bool Scene::labelSize(const std::string& id, double& width, double& height) const {
    const Shape* s = find(id);
    if (s == nullptr || s->kind != Shape::LABEL) return false;
    width = s->width;
    height = s->height;
    return true;
}

bool Scene::fontAscent(const std::string& id, double& ascent) const {
    const Shape* s = find(id);
    if (s == nullptr || s->kind != Shape::LABEL) return false;
    ascent = ::fontAscent(parseFont(s->font));
    return true;
}

bool Scene::fontDescent(const std::string& id, double& descent) const {
    const Shape* s = find(id);
    if (s == nullptr || s->kind != Shape::LABEL) return false;
    descent = ::fontDescent(parseFont(s->font));
    return true;
}

// ---- Windows ----

Window* Scene::window(const std::string& id) {
    auto found = windowsById.find(id);
    return found == windowsById.end() || !found->second.open ? nullptr : &found->second;
}

void Scene::createWindow(const std::string& id, double width, double height, const std::string& top) {
    Window& made = windowsById[id];
    made = Window();
    made.width = width;
    made.height = height;
    made.top = top;
    made.number = ++windowsOpened;
}

void Scene::closeWindow(const std::string& id) {
    if (Window* w = window(id)) w->open = false;
}

void Scene::setWindowVisible(const std::string& id, bool visible) {
    if (Window* w = window(id)) {
        w->visible = visible;
        w->changed = true;
    }
}

void Scene::setWindowTitle(const std::string& id, const std::string& title) {
    if (Window* w = window(id)) {
        w->title = title;
        w->changed = true;
    }
}

void Scene::clearWindow(const std::string& id) {
    if (Window* w = window(id)) {
        w->painted.clear();
        w->changed = true;
    }
}

void Scene::draw(const std::string& windowId, const std::string& object) {
    Window* w = window(windowId);
    if (w == nullptr || find(object) == nullptr) return;
    w->painted.push_back(pictureOfShape(*this, object));
    w->changed = true;
}

bool Scene::canvasSize(const std::string& id, double& width, double& height) const {
    auto found = windowsById.find(id);
    if (found == windowsById.end()) return false;
    width = found->second.width;
    height = found->second.height;
    return true;
}

std::vector<std::string> Scene::openWindows() const {
    std::vector<std::pair<int, std::string>> numbered;
    for (const auto& entry : windowsById) {
        if (entry.second.open) numbered.push_back({entry.second.number, entry.first});
    }
    std::sort(numbered.begin(), numbered.end());
    std::vector<std::string> ids;
    for (const auto& entry : numbered) ids.push_back(entry.second);
    return ids;
}

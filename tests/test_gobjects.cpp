// Shapes and compounds: their geometry, their descriptions and the exact
// command lines they send, over the link's test seam.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "gobjects.h"
#include "private/commandline.h"
#include "private/idtables.h"
#include "support/error_message.h"
#include "support/foreign_locale.h"
#include "support/linkpipes.h"
#include "support/standin.h"
#include "support/text_lines.h"

using namespace corvanth_detail;

namespace {

using Lines = std::vector<std::string>;

const double NaN = std::numeric_limits<double>::quiet_NaN();
// Absolute tolerance for geometry that goes through sines and cosines, where 90 degrees does not
// give exact zeros.
const double TOLERANCE = 1e-9;

// The lines with "{0}", "{1}", ... replaced by the ids of the objects.
Lines withIds(Lines lines, const std::vector<const GObject*>& objects) {
    for (std::string& line : lines) {
        for (std::size_t i = 0; i < objects.size(); i++) {
            std::string mark = "{" + std::to_string(i) + "}";
            // Replaces every occurrence, since one line may name the same object more than once.
            for (std::size_t at; (at = line.find(mark)) != std::string::npos;) {
                line.replace(at, mark.size(), idText(objects[i]));
            }
        }
    }
    return lines;
}

// Compares the four numbers one by one within the tolerance and prints the actual rectangle on
// failure, since rotated bounds come out only close to their values.
void expectRectangleNear(const GRectangle& actual, const GRectangle& expected, double tolerance = TOLERANCE) {
    EXPECT_NEAR(actual.getX(), expected.getX(), tolerance) << actual.toString();
    EXPECT_NEAR(actual.getY(), expected.getY(), tolerance) << actual.toString();
    EXPECT_NEAR(actual.getWidth(), expected.getWidth(), tolerance) << actual.toString();
    EXPECT_NEAR(actual.getHeight(), expected.getHeight(), tolerance) << actual.toString();
}

void expectPointNear(const GPoint& actual, const GPoint& expected, double tolerance = TOLERANCE) {
    EXPECT_NEAR(actual.getX(), expected.getX(), tolerance) << actual.toString();
    EXPECT_NEAR(actual.getY(), expected.getY(), tolerance) << actual.toString();
}

// Every test talks to pipes in place of the back end and starts with
// nothing sent.
class Shapes : public ::testing::Test {
protected:
    // Made fresh for each test by the fixture; link.sent() returns what went out since its last
    // call, so calling it alone discards the earlier lines, and link.reply queues the answers the
    // back end gives.
    LinkPipes link;
};

// A shape that keeps the base's own hit test, to reach it.
class BaseProbe : public GObject {
public:
    BaseProbe() = default;
    // A fixed 10 by 10 box at the location, so the base hit test has simple edges to probe.
    GRectangle getBounds() const override { return GRectangle(x, y, 10, 10); }
    std::string getType() const override { return "BaseProbe"; }
    std::string toString() const override { return "BaseProbe"; }
};

// The rectangle part alone, as GRoundRect and G3DRect build it first.
class BareRect : public GRect {
public:
    BareRect() = default;
    // Reads the protected fields directly, with no getter and no back-end call.
    double storedWidth() const { return width; }
    double storedHeight() const { return height; }
    bool storedFill() const { return fillFlag; }
};

}  // namespace

// ---- The transform matrix ----

TEST(Matrix2D, OperationsComposeOnTheRightSoTheLastActsFirst) {
    GObject::Matrix2D identity;
    EXPECT_EQ(identity.m00, 1);
    EXPECT_EQ(identity.m01, 0);
    EXPECT_EQ(identity.m10, 0);
    EXPECT_EQ(identity.m11, 1);

    GObject::Matrix2D scaledThenRotated;
    scaledThenRotated.applyScale(2, 2);
    // Each new operation is multiplied on the right, so a point is rotated first and then scaled:
    // (1, 0) turns to (0, -1) on the screen and is scaled to (0, -2).
    scaledThenRotated.applyRotate(90);
    EXPECT_NEAR(scaledThenRotated.m00, 0, TOLERANCE);
    EXPECT_NEAR(scaledThenRotated.m01, 2, TOLERANCE);
    EXPECT_NEAR(scaledThenRotated.m10, -2, TOLERANCE);
    EXPECT_NEAR(scaledThenRotated.m11, 0, TOLERANCE);

    GObject::Matrix2D rotated;
    rotated.applyRotate(90);

    GObject::Matrix2D rotatedThenScaled;
    rotatedThenScaled.applyRotate(90);
    // Here the scale acts first: (1, 0) becomes (2, 0) and then turns to (0, -2), while (0, 1) is
    // not stretched and turns to (1, 0).
    rotatedThenScaled.applyScale(2, 1);

    struct Case {
        const char* name;
        const GObject::Matrix2D& matrix;
        GPoint local;
        GPoint expected;
    };
    const Case cases[] = {
        {"rotate 90 turns counter-clockwise on the screen", rotated, GPoint(1, 0), GPoint(0, -1)},
        {"scale 2 then rotate 90", scaledThenRotated, GPoint(1, 0), GPoint(0, -2)},
        {"rotate 90 then scale (2, 1): x", rotatedThenScaled, GPoint(1, 0), GPoint(0, -2)},
        {"rotate 90 then scale (2, 1): y", rotatedThenScaled, GPoint(0, 1), GPoint(1, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectPointNear(c.matrix.image(c.local), c.expected);
        // Both overloads of image must give the same point.
        expectPointNear(c.matrix.image(c.local.getX(), c.local.getY()), c.expected);
    }
}

TEST(Matrix2D, PreimageUndoesImage) {
    GObject::Matrix2D m;
    m.applyScale(2, -0.5);
    m.applyRotate(33);
    m.applyScale(3, 3);
    // Mixed scales, one of them negative, and rotations by odd angles give a matrix with no
    // special entries that is still invertible.
    m.applyRotate(-120);
    for (GPoint p : {GPoint(0, 0), GPoint(1, 0), GPoint(-7.5, 3), GPoint(1e6, -2e6)}) {
        // The tolerance grows with the size of the point, since a coordinate of 1e6 keeps fewer
        // digits after the decimal point through the round trip.
        expectPointNear(m.preimage(m.image(p)), p, 1e-6 * (1 + std::fabs(p.getX()) + std::fabs(p.getY())));
    }

    GObject::Matrix2D flat;
    // A zero x scale makes the matrix singular; preimage then gives a coordinate that is not
    // finite, which is all the test asks.
    flat.applyScale(0, 1);
    GPoint lost = flat.preimage(1, 1);
    EXPECT_FALSE(std::isfinite(lost.getX()) && std::isfinite(lost.getY()));
}

// ---- The base ----

TEST_F(Shapes, ANewShapeHasTheBaseDefaultsAndZOrderMovesSendNothing) {
    GRect rect(10, 20);
    // Discards the create command so that only the lines after it are checked.
    link.sent();
    EXPECT_EQ(rect.getLocation(), GPoint(0, 0));
    EXPECT_EQ(rect.getLineWidth(), 1);
    EXPECT_TRUE(rect.isVisible());
    EXPECT_EQ(rect.getParent(), nullptr);
    // With no parent compound, the four z-order moves send nothing.
    rect.sendForward();
    rect.sendToFront();
    rect.sendBackward();
    rect.sendToBack();
    EXPECT_EQ(link.sent(), Lines{});
    // getColor on a new shape raises, and the message has nothing after the dash.
    EXPECT_EQ(errorMessageOf([&] { rect.getColor(); }), "convertColorToRGB: Undefined color - ");
}

TEST_F(Shapes, ShapesCannotBeCopied) {
    EXPECT_FALSE(std::is_copy_constructible<GObject>::value);
    EXPECT_FALSE(std::is_copy_assignable<GObject>::value);
    EXPECT_FALSE(std::is_copy_constructible<GRect>::value);
    EXPECT_FALSE(std::is_copy_assignable<GRect>::value);
    EXPECT_FALSE(std::is_copy_constructible<GCompound>::value);
    EXPECT_FALSE(std::is_copy_constructible<GPolygon>::value);
}

TEST_F(Shapes, ColorIsSentAsGivenAndReadBackNormalised) {
    GRect rect(1, 1);
    link.sent();
    // The name goes out exactly as given, "Red", but getColor returns the #RRGGBB form.
    rect.setColor("Red");
    EXPECT_EQ(rect.getColor(), "#FF0000");
    // An unknown name is still stored and sent; only reading it back raises.
    rect.setColor("no such color");
    EXPECT_EQ(errorMessageOf([&] { rect.getColor(); }), "convertColorToRGB: Undefined color - no such color");
    // 0x800000FF is sent and read back with all eight hex digits.
    rect.setColor(static_cast<int>(0x800000FF));
    EXPECT_EQ(rect.getColor(), "#800000FF");
    EXPECT_EQ(link.sent(),
              withIds({"GObject.setColor(\"{0}\", \"Red\")", "GObject.setColor(\"{0}\", \"no such color\")",
                       "GObject.setColor(\"{0}\", \"#800000FF\")"},
                      {&rect}));
}

TEST_F(Shapes, SizeGettersComeFromTheBounds) {
    GRect rect(3, 4, 10, 20);
    // Rotating a 10 by 20 rectangle by 90 swaps the sides of its bounding box, and getWidth,
    // getHeight and getSize report that box rather than the stored size.
    rect.rotate(90);
    EXPECT_NEAR(rect.getWidth(), 20, TOLERANCE);
    EXPECT_NEAR(rect.getHeight(), 10, TOLERANCE);
    EXPECT_NEAR(rect.getSize().getWidth(), 20, TOLERANCE);
    EXPECT_NEAR(rect.getSize().getHeight(), 10, TOLERANCE);
}

TEST_F(Shapes, TheBaseHitTestUsesTheBoundsUntilTransformedThenAsksTheBackEnd) {
    BaseProbe probe;
    // Untransformed, the base tests its bounds without the back end, with the left and top edges
    // inside and the right edge outside: (0, 0) hits and (10, 5) misses.
    EXPECT_TRUE(probe.contains(0, 0));
    EXPECT_FALSE(probe.contains(10, 5));
    EXPECT_TRUE(probe.contains(GPoint(9.5, 9.5)));
    EXPECT_EQ(link.sent(), Lines{});

    // scale(1) changes no geometry but marks the shape transformed, so each contains now sends a
    // command; the second gets the reply "True" with a capital and must still report false.
    probe.scale(1);
    link.reply("result:___jbe___ack___\nresult:true\nresult:True\n");
    EXPECT_TRUE(probe.contains(50, 60));
    EXPECT_FALSE(probe.contains(GPoint(0, 0)));
    EXPECT_EQ(link.sent(), withIds({"GObject.scale(\"{0}\", 1, 1)", "GObject.contains(\"{0}\", 50, 60)",
                                    "GObject.contains(\"{0}\", 0, 0)"},
                                   {&probe}));
}

// ---- Bounds ----

TEST_F(Shapes, BoundsOfBoxShapesFollowTheMatrix) {
    GRect rotated(5, 7, 10, 20);
    // Rotating by 90 turns about the location (5, 7), so the 10 by 20 box ends up from x 5 to 25
    // and y -3 to 7.
    rotated.rotate(90);
    GRect scaled(5, 7, 10, 20);
    scaled.scale(2);
    GOval oval(1, 2, 30, 40);
    G3DRect relief(1, 2, 3, 4);
    GRoundRect round(6, 8);
    // scale(1, -1) flips the shape about its location (0, 0), so its box runs from y 0 up to -8.
    round.scale(1, -1);
    // An untransformed shape reports its stored size as it is, even negative, not a normalised
    // box.
    GRect negative(-1, -2);
    struct Case {
        const char* name;
        GRectangle bounds;
        GRectangle expected;
    };
    const Case cases[] = {
        {"10 by 20 rotated by 90", rotated.getBounds(), GRectangle(5, 7 - 10, 20, 10)},
        {"10 by 20 scaled by 2", scaled.getBounds(), GRectangle(5, 7, 20, 40)},
        {"oval", oval.getBounds(), GRectangle(1, 2, 30, 40)},
        {"3D rectangle", relief.getBounds(), GRectangle(1, 2, 3, 4)},
        {"flipped upside down", round.getBounds(), GRectangle(0, -8, 6, 8)},
        {"negative size kept when untransformed", negative.getBounds(), GRectangle(0, 0, -1, -2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectRectangleNear(c.bounds, c.expected);
    }
}

// ---- Hit tests ----

TEST_F(Shapes, HitTestEdges) {
    // GRect's rule is the opposite of the base one: left and top edges are outside, right and
    // bottom edges inside, so (0, 0) misses and (10, 20) hits.
    GRect rect(10, 20);
    G3DRect relief(10, 20, true);
    // A 100 by 50 round rect with the default corner of 10: points on its straight edges are
    // inside, points cut off by a corner arc are not, and its bottom-right corner misses, unlike
    // GRect's.
    GRoundRect round(100, 50);
    // A corner of 40 on a 20 by 10 shape is larger than the shape, which then tests as an ellipse:
    // (20, 5), the end of its long axis, is inside and (1, 1) is not.
    GRoundRect ellipse(20, 10, 40);
    // With a corner of 0 the left edge hits, yet both the origin corner and the far corner miss.
    GRoundRect sharp(10, 10, 0);
    // A zero-width oval contains nothing, not even a point on its one line.
    GOval flat(0, 10);
    // Points on the circle's outline, (5, 0) and (10, 5), count as inside.
    GOval circle(10, 10);
    GRect scaled(10, 20);
    scaled.scale(2);
    GRect turned(100, 100, 10, 20);
    // Rotated 90 about (100, 100), the rect covers x 100 to 120 and y 90 to 100, and its old place
    // misses.
    turned.rotate(90);
    struct Case {
        const char* name;
        const GObject& shape;
        double x;
        double y;
        bool inside;
    };
    const Case cases[] = {
        {"rect: top-left corner", rect, 0, 0, false},
        {"rect: top edge", rect, 5, 0, false},
        {"rect: left edge", rect, 0, 5, false},
        {"rect: bottom-right corner", rect, 10, 20, true},
        {"rect: just below the top", rect, 5, 0.001, true},
        {"rect: bottom edge", rect, 0.001, 20, true},
        {"rect: just right of it", rect, 10.001, 5, false},
        {"rect: NaN", rect, NaN, 5, false},
        {"3D rect tests as a rect: corner", relief, 0, 0, false},
        {"3D rect tests as a rect: inside", relief, 10, 20, true},
        {"round: top edge", round, 50, 0, true},
        {"round: left edge", round, 0, 25, true},
        {"round: near the corner, inside its arc", round, 5, 0.5, true},
        {"round: in the cut-off corner", round, 0.5, 0.5, false},
        {"round: beyond the right edge", round, 100.5, 25, false},
        {"round: bottom-right corner cut off", round, 100, 50, false},
        {"round as ellipse: centre", ellipse, 10, 5, true},
        {"round as ellipse: end of the long axis", ellipse, 20, 5, true},
        {"round as ellipse: box corner", ellipse, 1, 1, false},
        {"corner 0: edge", sharp, 0, 5, true},
        {"corner 0: far corner", sharp, 10, 10, false},
        {"corner 0: exact corner", sharp, 0, 0, false},
        {"zero-width oval", flat, 0, 5, false},
        {"circle: top of outline", circle, 5, 0, true},
        {"circle: right of outline", circle, 10, 5, true},
        {"circle: box corner", circle, 0.5, 0.5, false},
        {"scaled rect: far corner", scaled, 20, 40, true},
        {"scaled rect: beyond it", scaled, 20.5, 40, false},
        {"rotated rect: inside its turned box", turned, 115, 95, true},
        {"rotated rect: where it lay before", turned, 105, 115, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.shape.contains(c.x, c.y), c.inside) << c.name;
        EXPECT_EQ(c.shape.contains(GPoint(c.x, c.y)), c.inside) << c.name;
    }
}

// ---- Arcs ----

TEST_F(Shapes, ArcAngleTest) {
    struct Case {
        double start;
        double sweep;
        double theta;
        bool inside;
    };
    const Case cases[] = {
        {0, -90, -45, true},  // normalised to 315, in [270, 360]
        {0, -90, 0, false},   // 0 normalises to 0, never to 360
        {0, -90, 270, true},   {0, -90, 360, false},   {0, -90, -360, true},  // -360 gives 360, the arc's end
        {0, 90, 0, true},      {0, 90, 90, true},      {0, 90, 90.001, false}, {0, 90, 450, true},
        {350, 20, 5, true},  // passes angle 0
        {350, 20, 345, false}, {-30, 60, 330, true},   {10, 360, 5, true},     {10, -360, 5, true},
        {10, -400, 200, true}, {-360, 0, -180, false},  // s normalises to 360, which atan2 never gives
        {-360, 0, 0, false},   {-360, 0, 180, false},  {-360, 0, 90, false},
    };
    for (const Case& c : cases) {
        // Negative sweeps run clockwise from the start, angles wrap by whole turns, so 450 lands
        // on 90, and a sweep of 360 or more either way covers every angle, as the cases with 360,
        // -360 and -400 show.
        GArc arc(100, 100, c.start, c.sweep);
        EXPECT_EQ(arc.containsAngle(c.theta), c.inside)
            << "start " << c.start << " sweep " << c.sweep << " theta " << c.theta;
    }
}

TEST_F(Shapes, ArcPointsAndBounds) {
    GArc quarter(100, 100, 0, 90);
    expectPointNear(quarter.getStartPoint(), GPoint(100, 50));
    expectPointNear(quarter.getEndPoint(), GPoint(50, 0));
    // The 100 by 100 frame gives centre (50, 50) and radius 50; angle 0 points right and 90 up, so
    // the start is (100, 50), the end of a 90 sweep (50, 0), and angle 180 is (0, 50).
    expectPointNear(quarter.getArcPoint(180), GPoint(0, 50));

    struct Case {
        const char* name;
        double start;
        double sweep;
        bool filled;
        GRectangle expected;
        double tolerance;
    };
    // The quarter from 45 to 135 spans x from 50 - 50 cos 45 = 14.64 to 85.36 with its top at y 0;
    // the outline's box ends at y 50 - 50 sin 45 = 14.64, while the filled pie reaches the centre
    // at y 50. From 0 the centre is already a corner of the outline's box, so filling changes
    // nothing there.
    const Case cases[] = {
        {"quarter from 0", 0, 90, false, GRectangle(50, 0, 50, 50), TOLERANCE},
        {"quarter from 0, filled", 0, 90, true, GRectangle(50, 0, 50, 50), TOLERANCE},
        {"quarter about 90", 45, 90, false, GRectangle(14.64, 0, 70.71, 14.64), 0.005},
        {"quarter about 90, filled", 45, 90, true, GRectangle(14.64, 0, 70.71, 50), 0.005},
        {"whole circle", 0, 360, false, GRectangle(0, 0, 100, 100), TOLERANCE},
        {"lower half, clockwise", 0, -180, false, GRectangle(0, 50, 100, 50), TOLERANCE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GArc arc(100, 100, c.start, c.sweep);
        if (c.filled) arc.setFilled(true);
        expectRectangleNear(arc.getBounds(), c.expected, c.tolerance);
    }

    GArc moved(10, 20, 100, 100, 0, 90);
    expectRectangleNear(moved.getBounds(), GRectangle(60, 20, 50, 50));
    // The frame at (10, 20) shifts the quarter's box by the same amount; getFrameRectangle returns
    // the frame, not the box.
    EXPECT_EQ(moved.getFrameRectangle(), GRectangle(10, 20, 100, 100));
}

TEST_F(Shapes, ArcHitTest) {
    GArc circle(100, 100, 0, 360);
    GArc pie(100, 100, 0, 90);
    pie.setFilled(true);
    GArc flat(0, 100, 0, 360);
    flat.setFilled(true);
    GArc outlineAgain(100, 100, 0, 90);
    outlineAgain.setFilled(true);
    // Filling and then unfilling goes back to the outline test: inside the quarter misses, a point
    // on the arc near 45 degrees hits, and the bounds are the outline's again.
    outlineAgain.setFilled(false);
    GArc turned(100, 100, 0, 90);
    turned.setFilled(true);
    // Rotated 180 about the location (0, 0), the pie's quarter moves to negative x and y, from
    // (70, 30) to (-70, -30).
    turned.rotate(180);
    struct Case {
        const char* name;
        const GArc& arc;
        double x;
        double y;
        bool inside;
    };
    // An unfilled arc hits within 1 of its outline, so 49 and 51 from the centre hit while 48 and
    // 52 miss; a filled arc is a pie slice that includes its centre.
    const Case cases[] = {
        {"outline: 49 from the centre", circle, 99, 50, true},
        {"outline: 51 from the centre", circle, 101, 50, true},
        {"outline: 48 from the centre", circle, 98, 50, false},
        {"outline: 52 from the centre", circle, 102, 50, false},
        {"outline: centre", circle, 50, 50, false},
        {"pie: inside its quarter", pie, 70, 30, true},
        {"pie: centre", pie, 50, 50, true},
        {"pie: other quarter", pie, 30, 70, false},
        {"pie: outside the ellipse", pie, 99, 1, false},
        {"zero-width frame", flat, 0, 50, false},
        {"filled then outline: inside the quarter", outlineAgain, 70, 30, false},
        {"filled then outline: on the outline", outlineAgain, 85.35, 14.64, true},
        {"rotated pie: its quarter turned half round", turned, -70, -30, true},
        {"rotated pie: where it lay before", turned, 70, 30, false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.arc.contains(c.x, c.y), c.inside) << c.name;

    expectRectangleNear(outlineAgain.getBounds(), GRectangle(50, 0, 50, 50));
}

TEST_F(Shapes, ATransformedArcAsksTheBackEndForItsBounds) {
    GArc arc(100, 100, 0, 90);
    arc.rotate(45);
    // Once rotated, getBounds is not worked out locally: each call sends a getBounds command and
    // reads the rectangle from the reply.
    link.sent();
    link.reply("result:___jbe___ack___\nresult:GRectangle(-5, 0, 7.5, 2)\nresult:GDimension(1, 2)\n");
    EXPECT_EQ(arc.getBounds(), GRectangle(-5, 0, 7.5, 2));
    // A reply that is not a GRectangle raises with the reply quoted.
    EXPECT_EQ(errorMessageOf([&] { arc.getBounds(); }), "getBounds: unexpected result: GDimension(1, 2)");
    EXPECT_EQ(link.sent(), withIds({"GObject.getBounds(\"{0}\")", "GObject.getBounds(\"{0}\")"}, {&arc}));
}

// ---- Lines ----

TEST_F(Shapes, LineHitTest) {
    GLine level(0, 0, 10, 0);
    GLine dot(3, 3, 3, 3);
    GLine far(0, 0, 1e39, 0);
    // Ends far beyond the float range and a length far below what a float can tell must still
    // work: 5e38 along and 1 off hits, and the tiny line acts as a point, so (1.4, 1.4), about
    // 1.98 away, misses.
    GLine tiny(0, 0, 1e-200, 0);
    GLine turned(0, 0, 10, 0);
    // Rotated 90 about its start, the line runs from (0, 0) up to (0, -10).
    turned.rotate(90);
    struct Case {
        const char* name;
        const GLine& line;
        double x;
        double y;
        bool inside;
    };
    // A point hits when its distance to the segment, ends included, is below 1.5: 1.4 above or
    // past the end hits, while 1.5 above and 1.6 before the start miss; a line of zero length is
    // tested as its point.
    const Case cases[] = {
        {"1.4 above the middle", level, 5, 1.4, true},
        {"1.5 above the middle", level, 5, 1.5, false},
        {"1.4 past the end", level, 11.4, 0, true},
        {"1.6 before the start", level, -1.6, 0, false},
        {"on it", level, 7, 0, true},
        {"zero length: 1 away", dot, 3, 4, true},
        {"zero length: 2 away", dot, 3, 5, false},
        {"beyond the float range: on it", far, 5e38, 1, true},
        {"beyond the float range: off it", far, 5e38, 2, false},
        {"shorter than a float can tell", tiny, 0, 1, true},
        {"shorter than a float can tell: corner of its box", tiny, 1.4, 1.4, false},
        {"rotated: now upright", turned, 0, -5, true},
        {"rotated: where it lay before", turned, 5, 0, false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.line.contains(c.x, c.y), c.inside) << c.name;
}

TEST_F(Shapes, LineEndsAndBounds) {
    GLine line(0, 0, 10, 10);
    // Setting the start keeps the end where it was.
    line.setStartPoint(5, 0);
    EXPECT_EQ(line.getStartPoint(), GPoint(5, 0));
    EXPECT_EQ(line.getEndPoint(), GPoint(10, 10));
    EXPECT_EQ(line.getBounds(), GRectangle(5, 0, 5, 10));
    line.setLocation(1, 1);
    // setLocation moves the whole line: the start goes from (5, 0) to (1, 1) and the end by the
    // same (-4, 1), from (10, 10) to (6, 11).
    EXPECT_EQ(line.getEndPoint(), GPoint(6, 11));
    line.setEndPoint(0, 0);
    EXPECT_EQ(line.getStartPoint(), GPoint(1, 1));
    EXPECT_EQ(line.getBounds(), GRectangle(0, 0, 1, 1));

    // The bounds span the smaller to the larger coordinates, so a line running up and left still
    // has a positive size.
    EXPECT_EQ(GLine(10, 10, 0, 5).getBounds(), GRectangle(0, 5, 10, 5));
    GLine turned(10, 10, 20, 10);
    turned.rotate(90);
    // Rotated 90 about its start (10, 10), the end moves to (10, 0), so the box has zero width.
    expectRectangleNear(turned.getBounds(), GRectangle(10, 0, 0, 10));
}

// ---- Polygons ----

TEST_F(Shapes, PolygonsFollowTheEvenOddRule) {
    // Builds the 10 by 10 square in either winding and, if asked, repeats the first vertex to
    // close it; neither choice may change the results.
    auto square = [](bool clockwise, bool closed) {
        auto polygon = std::make_unique<GPolygon>();
        const GPoint corners[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
        for (int i = 0; i < 4; i++) {
            const GPoint& corner = corners[clockwise ? i : (4 - i) % 4];
            polygon->addVertex(corner.getX(), corner.getY());
        }
        if (closed) polygon->addVertex(0, 0);
        return polygon;
    };
    // Two squares, one inside the other, drawn as one ring: the inner one is a hole.
    GPolygon ring;
    for (GPoint p : {GPoint(0, 0), GPoint(30, 0), GPoint(30, 30), GPoint(0, 30), GPoint(0, 0), GPoint(10, 10),
                     GPoint(20, 10), GPoint(20, 20), GPoint(10, 20), GPoint(10, 10)}) {
        ring.addVertex(p.getX(), p.getY());
    }
    struct Probe {
        double x;
        double y;
        bool inside;
    };
    // Points on the left and top edges are inside and points on the right and bottom edges
    // outside.
    const Probe squareProbes[] = {{5, 5, true},   {0, 5, true},   {5, 0, true},
                                  {10, 5, false}, {5, 10, false}, {-1, 5, false}};
    for (bool clockwise : {true, false}) {
        for (bool closed : {false, true}) {
            auto polygon = square(clockwise, closed);
            for (const Probe& p : squareProbes) {
                EXPECT_EQ(polygon->contains(p.x, p.y), p.inside)
                    << "clockwise " << clockwise << " closed " << closed << " at " << p.x << ", " << p.y;
            }
            EXPECT_EQ(polygon->getBounds(), GRectangle(0, 0, 10, 10));
        }
    }
    // (5, 25) lies in the outer square only, (15, 15) in both so the two crossings cancel, and
    // (25, 15) in the outer only.
    EXPECT_TRUE(ring.contains(5, 25));
    EXPECT_FALSE(ring.contains(15, 15));
    EXPECT_TRUE(ring.contains(25, 15));

    GPolygon moved;
    moved.addVertex(0, 0);
    moved.addVertex(10, 0);
    moved.addVertex(0, 10);
    // Vertices are relative to the location, so after setLocation(100, 200) the triangle covers
    // (100, 200) to (110, 210).
    moved.setLocation(100, 200);
    EXPECT_TRUE(moved.contains(102, 202));
    EXPECT_FALSE(moved.contains(2, 2));
    EXPECT_EQ(moved.getBounds(), GRectangle(100, 200, 10, 10));
    // scale(2) doubles it about the location, so (115, 202) is now inside and the box is 20 by 20.
    moved.scale(2);
    EXPECT_TRUE(moved.contains(115, 202));
    EXPECT_EQ(moved.getBounds(), GRectangle(100, 200, 20, 20));
}

TEST_F(Shapes, PolygonsWithFewVerticesAndTheirCurrentPoint) {
    GPolygon empty;
    empty.setLocation(4, 5);
    // With no vertices the bounds are an empty box at the location, and nothing is inside.
    EXPECT_EQ(empty.getBounds(), GRectangle(4, 5, 0, 0));
    EXPECT_FALSE(empty.contains(4, 5));
    EXPECT_EQ(empty.toString(), "GPolygon(0 vertices)");

    GPolygon single;
    single.addVertex(1, 1);
    // A single vertex encloses no area.
    EXPECT_FALSE(single.contains(1, 1));

    // Before the first vertex the current point is the local origin.
    GPolygon edges;
    // addEdge adds to the last vertex: (3, 4) from the origin, then (4, 5); addVertex starts again
    // at (0, 0), and a polar edge of 10 at 90 degrees points up, to (0, -10).
    edges.addEdge(3, 4);
    edges.addEdge(1, 1);
    edges.addVertex(0, 0);
    edges.addPolarEdge(10, 90);
    Vector<GPoint> vertices = edges.getVertices();
    ASSERT_EQ(vertices.size(), 4);
    EXPECT_EQ(vertices[0], GPoint(3, 4));
    EXPECT_EQ(vertices[1], GPoint(4, 5));
    EXPECT_EQ(vertices[2], GPoint(0, 0));
    expectPointNear(vertices[3], GPoint(0, -10));
    EXPECT_EQ(edges.toString(), "GPolygon(4 vertices)");
}

// ---- Compounds ----

TEST_F(Shapes, CompoundBoundsAndHitTests) {
    GCompound compound;
    GRect rect(5, 5, 20, 30);
    compound.setLocation(10, 10);
    compound.add(&rect);
    // A child's location is in the compound's coordinates: the rect at (5, 5) in a compound at
    // (10, 10) covers (15, 15) to (35, 45).
    EXPECT_EQ(compound.getBounds(), GRectangle(15, 15, 20, 30));
    // The hit test follows the child's own rule, GRect's, so its top-left corner misses and its
    // bottom-right corner hits.
    EXPECT_TRUE(compound.contains(16, 16));
    EXPECT_TRUE(compound.contains(35, 45));
    EXPECT_FALSE(compound.contains(15, 15));

    GCompound empty;
    EXPECT_TRUE(empty.getBounds().isEmpty());
    // An empty compound's bounds are a box from 1e20 with width and height -2e20, which isEmpty
    // reports as empty.
    EXPECT_EQ(empty.getBounds(), GRectangle(1e20, 1e20, -2e20, -2e20));
    EXPECT_FALSE(empty.contains(0, 0));

    compound.scale(2);
    // scale(2) acts about the compound's location (10, 10): the child's offset of 5 becomes 10 and
    // its size doubles, giving (20, 20) and 40 by 60.
    EXPECT_EQ(compound.getBounds(), GRectangle(20, 20, 40, 60));
    EXPECT_TRUE(compound.contains(60, 80));
    EXPECT_FALSE(compound.contains(20, 20));
}

// Empty child compounds, nested or not, add nothing; shapes of zero width
// or height still count.
TEST_F(Shapes, EmptyChildCompoundsAreLeftOutOfTheBounds) {
    GCompound top;
    GCompound empty;
    GCompound holdsOnlyEmpty;
    GCompound innerEmpty;
    holdsOnlyEmpty.add(&innerEmpty);
    top.add(&empty);
    top.add(&holdsOnlyEmpty);
    EXPECT_EQ(top.getBounds(), GRectangle(1e20, 1e20, -2e20, -2e20));
    EXPECT_FALSE(top.contains(0, 0));

    GLine level(10, 20, 40, 20);
    top.add(&level);
    // A horizontal line has zero height yet still counts, so the bounds become its 30 by 0 box.
    EXPECT_EQ(top.getBounds(), GRectangle(10, 20, 30, 0));
    EXPECT_FALSE(top.contains(500, 500));

    GCompound group;
    GPolygon noVertices;
    noVertices.setLocation(50, 60);
    group.add(&noVertices);
    group.setLocation(1, 1);
    top.add(&group);
    // A polygon with no vertices is not an empty compound: its zero box at (50, 60), in the group
    // at (1, 1), lands at (51, 61) and stretches the bounds from (10, 20) to (51, 61), 41 by 41.
    EXPECT_EQ(top.getBounds(), GRectangle(10, 20, 41, 41));
}

// Nested compounds apply each level's location and matrix on the way out,
// and a subclass of GCompound answers with its own hit test.
TEST_F(Shapes, NestedCompoundsComposeTheirLevels) {
    class Everywhere : public GCompound {
    public:
        bool contains(double, double) const override { return true; }
        using GObject::contains;
    };
    GCompound outer;
    GCompound middle;
    GRect rect(1, 1, 4, 3);
    middle.add(&rect);
    middle.scale(2);
    outer.add(&middle, 10, 10);
    outer.setLocation(100, 0);
    // The rect at (1, 1), 4 by 3, is scaled by 2 in middle to (2, 2), 8 by 6, then moved by
    // middle's (10, 10) and outer's (100, 0) to (112, 12).
    EXPECT_EQ(outer.getBounds(), GRectangle(112, 12, 8, 6));
    // GRect's edges survive the scaling: the far corner (120, 18) hits and the near corner (112,
    // 12) misses.
    EXPECT_TRUE(outer.contains(113, 13));
    EXPECT_TRUE(outer.contains(120, 18));
    EXPECT_FALSE(outer.contains(112, 12));

    Everywhere everywhere;
    middle.add(&everywhere);
    // A child compound that overrides contains answers for itself, so its true reaches the top
    // even at (-500, -500).
    EXPECT_TRUE(outer.contains(-500, -500));
}

// The hit test tries the children from the back, going down into a child
// compound before the next sibling, and stops at the first that holds the
// point: the back end is asked about transformed shapes in that order.
TEST_F(Shapes, TheCompoundHitTestTriesChildrenDepthFirstInOrder) {
    GCompound top;
    GCompound inner;
    BaseProbe first;
    BaseProbe second;
    BaseProbe third;
    BaseProbe never;
    inner.add(&second);
    inner.add(&third);
    top.add(&first);
    top.add(&inner);
    top.add(&never);
    // rotate(0) marks each probe transformed without moving it, so every hit test goes to the back
    // end and shows up among the sent lines.
    for (GObject* probe : std::vector<GObject*>{&first, &second, &third, &never}) probe->rotate(0);
    link.sent();
    // Only three replies are queued: the third is true, so never is not asked.
    link.reply("result:false\nresult:false\nresult:true\n");
    EXPECT_TRUE(top.contains(3, 4));
    EXPECT_EQ(link.sent(), withIds({"GObject.contains(\"{0}\", 3, 4)", "GObject.contains(\"{1}\", 3, 4)",
                                    "GObject.contains(\"{2}\", 3, 4)"},
                                   {&first, &second, &third}));
}

// Compounds nested 100,000 deep, each placed at (1, 2) in the one that holds
// it, the innermost holding a 10 by 10 square: bounds and hit tests walk all
// the levels without running out of stack.
TEST_F(Shapes, CompoundsNestedToAnyDepthGiveTheirBoundsAndHitTests) {
    const int DEPTH = 100000;
    GRect square(10, 10);
    std::vector<std::unique_ptr<GCompound>> levels;
    GObject* inner = &square;
    for (int i = 0; i < DEPTH; i++) {
        levels.push_back(std::make_unique<GCompound>());
        // Each new compound holds the one before at (1, 2), so the offsets add up to (DEPTH, 2 *
        // DEPTH).
        levels.back()->add(inner, 1, 2);
        inner = levels.back().get();
        // Reading the sent lines every 100 levels leaves at most 100 levels of commands waiting
        // unread at a time.
        if (i % 100 == 0) link.sent();
    }
    const GCompound& outermost = *levels.back();
    EXPECT_EQ(outermost.getBounds(), GRectangle(DEPTH, 2 * DEPTH, 10, 10));
    EXPECT_TRUE(outermost.contains(DEPTH + 5, 2 * DEPTH + 5));
    // The square keeps GRect's edges at the end of the chain: (DEPTH + 10, 2 * DEPTH + 10) hits
    // and (DEPTH, 2 * DEPTH) misses.
    EXPECT_TRUE(outermost.contains(DEPTH + 10, 2 * DEPTH + 10));
    EXPECT_FALSE(outermost.contains(DEPTH, 2 * DEPTH));
    EXPECT_FALSE(outermost.contains(5, 5));
    // The deletions of the compounds go nowhere: nothing reads them.
    link.closeCommands();
}

TEST_F(Shapes, CompoundZOrderMoves) {
    enum Move { FORWARD, TO_FRONT, BACKWARD, TO_BACK };
    struct Case {
        Move move;
        int child;  // 0, 1, 2 for A, B, C; 3 for a shape not in the compound
        const char* order;
        const char* sent;  // "" when nothing moves
    };
    // The order is listed from back to front: FORWARD moves a child one step towards the end of
    // the list, TO_FRONT to the end, BACKWARD one step towards the start and TO_BACK to the start.
    // A child already at that end, or a shape not in the compound, stays put and nothing is sent.
    const Case cases[] = {
        {FORWARD, 0, "BAC", "GObject.sendForward(\"{0}\")"},
        {TO_FRONT, 0, "BCA", "GObject.sendToFront(\"{0}\")"},
        {TO_BACK, 2, "CAB", "GObject.sendToBack(\"{2}\")"},
        {BACKWARD, 2, "ACB", "GObject.sendBackward(\"{2}\")"},
        {FORWARD, 2, "ABC", ""},
        {TO_FRONT, 2, "ABC", ""},
        {BACKWARD, 0, "ABC", ""},
        {TO_BACK, 0, "ABC", ""},
        {FORWARD, 3, "ABC", ""},
        {TO_BACK, 3, "ABC", ""},
    };
    for (const Case& c : cases) {
        GCompound compound;
        GRect a(1, 1), b(1, 1), cc(1, 1), outsider(1, 1);
        GObject* shapes[] = {&a, &b, &cc, &outsider};
        for (int i = 0; i < 3; i++) compound.add(shapes[i]);
        link.sent();
        // Half of the cases go through the shape's own operation.
        GObject* target = shapes[c.child];
        // Both routes are expected to give the same order and the same command line.
        bool throughShape = c.child != 3 && (c.move == FORWARD || c.move == TO_BACK);
        switch (c.move) {
        case FORWARD: throughShape ? target->sendForward() : compound.sendForward(target); break;
        case TO_FRONT: compound.sendToFront(target); break;
        case BACKWARD: compound.sendBackward(target); break;
        case TO_BACK: throughShape ? target->sendToBack() : compound.sendToBack(target); break;
        }
        std::string order;
        for (int i = 0; i < compound.getElementCount(); i++) {
            GObject* element = compound.getElement(i);
            // The outsider is never in the compound, so any element that is neither A nor B is C.
            order += element == &a ? 'A' : element == &b ? 'B' : 'C';
        }
        EXPECT_EQ(order, c.order) << "case " << (&c - cases);
        // An empty sent text stands for no line at all.
        Lines expected = *c.sent ? Lines{c.sent} : Lines{};
        EXPECT_EQ(link.sent(), withIds(expected, {&a, &b, &cc})) << "case " << (&c - cases);
    }
}

TEST_F(Shapes, CompoundAddAndRemove) {
    GCompound compound;
    GRect a(1, 1), b(1, 1), c(1, 1), outsider(1, 1);
    link.sent();
    compound.add(&a);
    // add with a location sends setLocation for the child before its add command.
    compound.add(&b, 5, 6);
    compound.add(&c);
    EXPECT_EQ(compound.getElementCount(), 3);
    EXPECT_EQ(compound.findGObject(&b), 1);
    EXPECT_EQ(compound.findGObject(&outsider), -1);
    EXPECT_EQ(b.getParent(), &compound);
    EXPECT_EQ(link.sent(), withIds({"GCompound.add(\"{0}\", \"{1}\")", "GObject.setLocation(\"{2}\", 5, 6)",
                                    "GCompound.add(\"{0}\", \"{2}\")", "GCompound.add(\"{0}\", \"{3}\")"},
                                   {&compound, &a, &b, &c}));

    // Removing a shape that is not in the compound sends nothing and changes nothing.
    compound.remove(&outsider);
    EXPECT_EQ(link.sent(), Lines{});
    // Index errors come from the element vector, removeAt through operator [] and getElement
    // through get, each naming the range [0..2].
    EXPECT_EQ(errorMessageOf([&] { compound.removeAt(3); }),
              "Vector::operator []: Selection index of 3 is outside of valid range of [0..2]");
    EXPECT_EQ(errorMessageOf([&] { compound.getElement(-1); }),
              "Vector::get: Index of -1 is outside of valid range of [0..2]");
    EXPECT_EQ(compound.getElementCount(), 3);

    // remove clears the child's parent and sends GObject.remove with the child's id alone.
    compound.remove(&b);
    EXPECT_EQ(b.getParent(), nullptr);
    EXPECT_EQ(compound.getElementCount(), 2);
    compound.add(&b);
    // removeAll sends a remove for each child in list order: a, then c, then b, which was added
    // back at the end.
    compound.removeAll();
    EXPECT_EQ(compound.getElementCount(), 0);
    EXPECT_EQ(a.getParent(), nullptr);
    EXPECT_EQ(link.sent(),
              withIds({"GObject.remove(\"{2}\")", "GCompound.add(\"{0}\", \"{2}\")",
                       "GObject.remove(\"{1}\")", "GObject.remove(\"{3}\")", "GObject.remove(\"{2}\")"},
                      {&compound, &a, &b, &c}));
}

TEST_F(Shapes, AShapeListedTwiceNamesTheCompoundItWasLastAddedTo) {
    GCompound first, second;
    GRect rect(1, 1);
    first.add(&rect);
    second.add(&rect);
    first.add(&rect);
    EXPECT_EQ(first.getElementCount(), 2);
    // The parent is whichever compound added the shape last, and first now lists it twice.
    EXPECT_EQ(rect.getParent(), &first);
    second.remove(&rect);
    // Removing it from second clears the parent, even though first still lists it twice.
    EXPECT_EQ(rect.getParent(), nullptr);
    EXPECT_EQ(first.getElementCount(), 2);
}

TEST_F(Shapes, AddRefusesNullAndEveryWayOfHoldingItself) {
    GCompound a, b, c, d;
    GRect rect(1, 1);
    a.add(&b);
    b.add(&c);
    // c is also listed in d, though its parent is b: a check that only
    // followed parents would miss d.
    d.add(&c);
    b.add(&c);
    link.sent();

    const std::string SELF = "GCompound::add: Cannot add a compound to itself or to a compound inside it";
    struct Case {
        const char* name;
        GCompound& into;
        GObject* obj;
        std::string message;
    };
    // Each case is tried with both add overloads, and every refusal comes before anything is sent
    // or listed.
    const Case cases[] = {
        {"null", a, nullptr, "GCompound::add: Cannot add a null object"},
        {"itself", a, &a, SELF},
        {"its parent", b, &a, SELF},
        {"an ancestor two up", c, &a, SELF},
        {"a second holder, not a parent", c, &d, SELF},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(errorMessageOf([&] { k.into.add(k.obj); }), k.message) << k.name;
        EXPECT_EQ(errorMessageOf([&] { k.into.add(k.obj, 1, 2); }), k.message) << k.name;
    }
    EXPECT_EQ(link.sent(), Lines{});
    EXPECT_EQ(a.getElementCount(), 1);
    EXPECT_EQ(c.getElementCount(), 0);

    // Sharing without a cycle is allowed.
    a.add(&d);
    // a holds d, and rect is reached through both d and c, but nothing holds itself, so these adds
    // pass and a's hit test finds rect through its children.
    d.add(&rect);
    c.add(&rect);
    EXPECT_EQ(a.getElementCount(), 2);
    EXPECT_TRUE(a.contains(0.5, 0.5));
}

// ---- Destroying shapes that compounds still list ----

TEST_F(Shapes, ADestroyedShapeLeavesEveryCompoundThatListsIt) {
    GCompound first, second;
    GRect keep(2, 2);
    auto* doomed = new GRect(1, 1);
    first.add(doomed);
    first.add(&keep);
    first.add(doomed);
    // doomed is listed twice in first and once in second.
    second.add(doomed);
    link.sent();
    std::string doomedId = idText(doomed);
    // Deleting it sends only its delete line, with no remove lines, and drops every listing from
    // both compounds, leaving keep alone in first.
    delete doomed;
    EXPECT_EQ(link.sent(), Lines{"GObject.delete(\"" + doomedId + "\")"});
    EXPECT_EQ(first.getElementCount(), 1);
    EXPECT_EQ(first.getElement(0), &keep);
    EXPECT_EQ(second.getElementCount(), 0);
    EXPECT_EQ(first.getBounds(), GRectangle(0, 0, 2, 2));
    EXPECT_FALSE(second.contains(0.5, 0.5));
}

TEST_F(Shapes, ADestroyedCompoundClearsItsChildrensLinks) {
    GCompound holder;
    GRect rect(1, 1);
    auto* inner = new GCompound;
    auto* other = new GCompound;
    other->add(&rect);
    inner->add(&rect);
    inner->add(&rect);
    // rect is listed once in other and twice in inner, and its parent is inner, the last to add
    // it.
    holder.add(inner);
    link.sent();
    std::string innerId = idText(inner);
    // Deleting inner clears rect's parent and takes inner out of holder; with no parent, rect's
    // z-order moves send nothing.
    delete inner;
    EXPECT_EQ(link.sent(), Lines{"GObject.delete(\"" + innerId + "\")"});
    EXPECT_EQ(rect.getParent(), nullptr);
    EXPECT_EQ(holder.getElementCount(), 0);
    rect.sendForward();
    rect.sendToBack();
    EXPECT_EQ(link.sent(), Lines{});

    // The child is still listed in the other compound, which it leaves
    // when destroyed after it.
    EXPECT_EQ(other->findGObject(&rect), 0);
    delete other;
    // The lines sent by deleting other are discarded unchecked.
    link.sent();
}

TEST_F(Shapes, DestroyingASubtreeInAnyOrderLeavesNoLink) {
    for (int order = 0; order < 6; order++) {
        auto* top = new GCompound;
        auto* middle = new GCompound;
        auto* leaf = new GOval(3, 3);
        top->add(middle);
        middle->add(leaf);
        top->add(leaf);
        GObject* objects[] = {top, middle, leaf};
        // The six orders of deleting top, middle and leaf; leaf is in both compounds and middle is
        // in top.
        static const int ORDERS[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
        for (int i = 0; i < 3; i++) {
            GObject* victim = objects[ORDERS[order][i]];
            delete victim;
            // After each delete, every survivor must no longer list the victim, must still work
            // out its bounds, and must take a z-order move.
            for (int j = i + 1; j < 3; j++) {
                GObject* survivor = objects[ORDERS[order][j]];
                if (auto* compound = dynamic_cast<GCompound*>(survivor)) {
                    EXPECT_EQ(compound->findGObject(victim), -1);
                    compound->getBounds();
                }
                survivor->sendForward();
            }
        }
        link.sent();
    }
}

TEST(ShapesWithoutABackEnd, DestroyingNeverRaises) {
    GRect* rect;
    GCompound* compound;
    {
        LinkPipes link;
        rect = new GRect(1, 1);
        compound = new GCompound;
        compound->add(rect);
        // The link closes while the rect is still listed, so its delete line cannot go out, yet
        // deleting it does not raise.
        link.closeCommands();
        EXPECT_NO_THROW(delete rect);
    }
    // With no link at all, deleting the compound does not raise either, while creating a shape
    // does.
    EXPECT_NO_THROW(delete compound);
    EXPECT_EQ(errorMessageOf([] { GRect plain(1, 1); }), "putPipe: No back end is running");
}

// A failed add changes nothing; a failed remove has already taken the child
// out, so no link to the compound is left behind when the compound goes.
TEST(ShapesWithoutABackEnd, AFailedAddOrRemoveLeavesNoStaleLink) {
    LinkPipes link;
    GRect rect(1, 1);
    GRect stranger(1, 1);
    auto* compound = new GCompound;
    compound->add(&rect);
    link.closeCommands();
    // Adding fails while sending, before stranger is listed or given a parent.
    EXPECT_EQ(errorMessageOf([&] { compound->add(&stranger); }), "putPipe: The back end has closed the link");
    EXPECT_EQ(compound->getElementCount(), 1);
    EXPECT_EQ(stranger.getParent(), nullptr);
    EXPECT_EQ(errorMessageOf([&] { compound->remove(&rect); }), "putPipe: The back end has closed the link");
    EXPECT_EQ(compound->getElementCount(), 0);
    EXPECT_EQ(rect.getParent(), nullptr);
    // The compound goes with no link left to rect, so rect's later z-order move has no parent to
    // go through.
    delete compound;
    rect.sendForward();
}

// ---- Fields and fill ----

TEST_F(Shapes, TheBareRectanglePartStartsZeroed) {
    BareRect bare;
    EXPECT_EQ(bare.storedWidth(), 0);
    EXPECT_EQ(bare.storedHeight(), 0);
    EXPECT_FALSE(bare.storedFill());
    EXPECT_EQ(bare.getFillColor(), "");
    EXPECT_EQ(link.sent(), Lines{});
}

TEST_F(Shapes, FillColorTravelsNormalisedAndAFailedOneStaysAsGiven) {
    GRect rect(1, 1);
    GOval oval(1, 1);
    GArc arc(1, 1, 0, 90);
    GPolygon polygon;
    link.sent();
    struct Filler {
        GObject* shape;
        std::function<void(const std::string&)> byText;
        std::function<void(int)> byNumber;
        std::function<std::string()> get;
    };
    const Filler fillers[] = {
        {&rect, [&](const std::string& t) { rect.setFillColor(t); }, [&](int v) { rect.setFillColor(v); },
         [&] { return rect.getFillColor(); }},
        {&oval, [&](const std::string& t) { oval.setFillColor(t); }, [&](int v) { oval.setFillColor(v); },
         [&] { return oval.getFillColor(); }},
        {&arc, [&](const std::string& t) { arc.setFillColor(t); }, [&](int v) { arc.setFillColor(v); },
         [&] { return arc.getFillColor(); }},
        {&polygon, [&](const std::string& t) { polygon.setFillColor(t); },
         [&](int v) { polygon.setFillColor(v); }, [&] { return polygon.getFillColor(); }},
    };
    // The same steps on four kinds of shape: a name goes out and reads back as #RRGGBB, 0xFFFFC800
    // comes back without its FF top byte, and an empty string goes out and reads back unchanged.
    // An unknown name or bad hex raises before anything is sent, yet the text is kept as given and
    // read back.
    for (const Filler& f : fillers) {
        f.byText("blue");
        EXPECT_EQ(f.get(), "#0000FF");
        f.byText("");
        EXPECT_EQ(f.get(), "");
        f.byNumber(static_cast<int>(0xFFFFC800));
        EXPECT_EQ(f.get(), "#FFC800");
        EXPECT_EQ(errorMessageOf([&] { f.byText("purple"); }), "convertColorToRGB: Undefined color - purple");
        EXPECT_EQ(f.get(), "purple");
        EXPECT_EQ(errorMessageOf([&] { f.byText("#GG"); }), "convertColorToRGB: Illegal color - #GG");
        EXPECT_EQ(f.get(), "#GG");
        EXPECT_EQ(link.sent(), withIds({"GObject.setFillColor(\"{0}\", \"#0000FF\")",
                                        "GObject.setFillColor(\"{0}\", \"\")",
                                        "GObject.setFillColor(\"{0}\", \"#FFC800\")"},
                                       {f.shape}));
    }
}

TEST_F(Shapes, ATransformedBoxRefusesANewSize) {
    GRect rect(10, 10);
    GOval oval(10, 10);
    rect.scale(2);
    oval.rotate(30);
    link.sent();
    // Once scaled or rotated, setSize raises with the class name in the message and sends nothing.
    EXPECT_EQ(errorMessageOf([&] { rect.setSize(1, 1); }), "GRect::setSize: Object has been transformed");
    EXPECT_EQ(errorMessageOf([&] { oval.setSize(GDimension(1, 1)); }),
              "GOval::setSize: Object has been transformed");
    EXPECT_EQ(link.sent(), Lines{});
    // setBounds sets and sends the location first and then fails at the size, so the new location
    // stays while the size is the old one scaled: 10 by 2 gives 20 by 20.
    EXPECT_EQ(errorMessageOf([&] { rect.setBounds(GRectangle(3, 4, 1, 1)); }),
              "GRect::setSize: Object has been transformed");
    EXPECT_EQ(errorMessageOf([&] { oval.setBounds(5, 6, 1, 1); }),
              "GOval::setSize: Object has been transformed");
    EXPECT_EQ(rect.getLocation(), GPoint(3, 4));
    EXPECT_EQ(oval.getLocation(), GPoint(5, 6));
    EXPECT_EQ(rect.getBounds(), GRectangle(3, 4, 20, 20));
    EXPECT_EQ(link.sent(),
              withIds({"GObject.setLocation(\"{0}\", 3, 4)", "GObject.setLocation(\"{1}\", 5, 6)"},
                      {&rect, &oval}));

    G3DRect relief(10, 10);
    relief.rotate(0);
    // G3DRect's message names GRect, and rotate(0) already counts as a transform.
    EXPECT_EQ(errorMessageOf([&] { relief.setSize(1, 1); }), "GRect::setSize: Object has been transformed");
}

// ---- Descriptions ----

TEST_F(Shapes, DescriptionsUseTheClassicLocaleAndWriteNaNAsAWord) {
    // While foreign is alive the process runs under a locale other than the classic one, and the
    // descriptions must not change.
    ForeignLocale foreign;
    GRect rect(1.5, 250, 1e6, 1234567);
    GRoundRect round(1, 2);
    G3DRect relief(1, 2);
    G3DRect raised(3, 4, 5, 6, true);
    // -NaN prints as plain nan too, with no sign.
    GOval oval(NaN, -NaN, 0.25, 1e-5);
    GArc arc(10, 20, 100, 80, 45, -270);
    GLine line(1, 2, 3.5, 1e10);
    GPolygon polygon;
    for (int i = 0; i < 4; i++) polygon.addVertex(i, i * i);
    polygon.addVertex(0, 0);
    GCompound compound;
    struct Case {
        const GObject& shape;
        const char* type;
        const char* text;
    };
    // Numbers print with six significant digits; GRoundRect shows its default corner of 10,
    // G3DRect its raised flag, GPolygon only its vertex count and GCompound none of its children.
    const Case cases[] = {
        {rect, "GRect", "GRect(1.5, 250, 1e+06, 1.23457e+06)"},
        {round, "GRoundRect", "GRoundRect(0, 0, 1, 2, 10)"},
        {relief, "G3DRect", "G3DRect(0, 0, 1, 2, false)"},
        {raised, "G3DRect", "G3DRect(3, 4, 5, 6, true)"},
        {oval, "GOval", "GOval(nan, nan, 0.25, 1e-05)"},
        {arc, "GArc", "GArc(10, 20, 100, 80, 45, -270)"},
        {line, "GLine", "GLine(1, 2, 3.5, 1e+10)"},
        {polygon, "GPolygon", "GPolygon(5 vertices)"},
        {compound, "GCompound", "GCompound(...)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.shape.toString(), c.text);
        EXPECT_EQ(c.shape.getType(), c.type);
    }
}

// ---- Exact command lines ----

TEST_F(Shapes, EachConstructorSendsItsCreateCommandThenItsLocation) {
    struct Case {
        std::function<GObject*()> make;
        Lines sent;
    };
    // Each constructor sends its create command with the size and any values of its own, then
    // setLocation only when a location is given; GRoundRect's corner defaults to 10 and G3DRect's
    // raised flag to false.
    const Case cases[] = {
        {[] { return new GRect(100, 50); }, {"GRect.create(\"{0}\", 100, 50)"}},
        {[] { return new GRect(2, 3, 10, 20); },
         {"GRect.create(\"{0}\", 10, 20)", "GObject.setLocation(\"{0}\", 2, 3)"}},
        {[] { return new GRoundRect(100, 50); }, {"GRoundRect.create(\"{0}\", 100, 50, 10)"}},
        {[] { return new GRoundRect(100, 50, 7.5); }, {"GRoundRect.create(\"{0}\", 100, 50, 7.5)"}},
        {[] { return new GRoundRect(1, 2, 100, 50); },
         {"GRoundRect.create(\"{0}\", 100, 50, 10)", "GObject.setLocation(\"{0}\", 1, 2)"}},
        {[] { return new GRoundRect(1, 2, 100, 50, 0); },
         {"GRoundRect.create(\"{0}\", 100, 50, 0)", "GObject.setLocation(\"{0}\", 1, 2)"}},
        {[] { return new G3DRect(100, 50); }, {"G3DRect.create(\"{0}\", 100, 50, false)"}},
        {[] { return new G3DRect(100, 50, true); }, {"G3DRect.create(\"{0}\", 100, 50, true)"}},
        {[] { return new G3DRect(1, 2, 100, 50); },
         {"G3DRect.create(\"{0}\", 100, 50, false)", "GObject.setLocation(\"{0}\", 1, 2)"}},
        {[] { return new G3DRect(1, 2, 100, 50, true); },
         {"G3DRect.create(\"{0}\", 100, 50, true)", "GObject.setLocation(\"{0}\", 1, 2)"}},
        {[] { return new GOval(30, 40); }, {"GOval.create(\"{0}\", 30, 40)"}},
        {[] { return new GOval(-1, 0.5, 30, 40); },
         {"GOval.create(\"{0}\", 30, 40)", "GObject.setLocation(\"{0}\", -1, 0.5)"}},
        {[] { return new GArc(80, 60, 45, 270); }, {"GArc.create(\"{0}\", 80, 60, 45, 270)"}},
        {[] { return new GArc(5, 6, 80, 60, 45, -270); },
         {"GArc.create(\"{0}\", 80, 60, 45, -270)", "GObject.setLocation(\"{0}\", 5, 6)"}},
        {[] { return new GLine(10, 20, 30.5, 40); }, {"GLine.create(\"{0}\", 10, 20, 30.5, 40)"}},
        {[] { return new GPolygon; }, {"GPolygon.create(\"{0}\")"}},
        {[] { return new GCompound; }, {"GCompound.create(\"{0}\")"}},
    };
    for (const Case& c : cases) {
        GObject* shape = c.make();
        // The id text is taken while the object is alive, for the delete line that follows.
        std::string id = idText(shape);
        EXPECT_EQ(link.sent(), withIds(c.sent, {shape}));
        delete shape;
        EXPECT_EQ(link.sent(), Lines{"GObject.delete(\"" + id + "\")"});
    }
}

TEST_F(Shapes, EachSetterStoresThenSendsItsCommand) {
    GRect rect(10, 10);
    G3DRect relief(10, 10);
    GArc arc(10, 10, 0, 90);
    GLine line(0, 0, 10, 10);
    GPolygon polygon;
    link.sent();
    struct Case {
        std::function<void()> call;
        const GObject* shape;
        Lines sent;
        std::function<bool()> stored;
    };
    // The cases run in order on the same shapes, each starting from the state the one before left;
    // each must send exactly its lines and store its value. move(3, -4) from (10, 10) goes out as
    // setLocation to (13, 6), and setColor sends "#00ff00" as given while getColor reads it back
    // in upper case.
    const Case cases[] = {
        {[&] { rect.setLocation(12.5, -3); },
         &rect,
         {"GObject.setLocation(\"{0}\", 12.5, -3)"},
         [&] { return rect.getLocation() == GPoint(12.5, -3); }},
        {[&] { rect.setLocation(GPoint(1234567, 0.25)); },
         &rect,
         {"GObject.setLocation(\"{0}\", 1.23457e+06, 0.25)"},
         [&] { return rect.getX() == 1234567; }},
        {[&] { rect.setLocation(10, 10); },
         &rect,
         {"GObject.setLocation(\"{0}\", 10, 10)"},
         [&] { return rect.getY() == 10; }},
        {[&] { rect.move(3, -4); },
         &rect,
         {"GObject.setLocation(\"{0}\", 13, 6)"},
         [&] { return rect.getLocation() == GPoint(13, 6); }},
        {[&] { rect.setSize(4, 5); },
         &rect,
         {"GObject.setSize(\"{0}\", 4, 5)"},
         [&] { return rect.getBounds() == GRectangle(13, 6, 4, 5); }},
        {[&] { rect.setSize(GDimension(6, 7)); },
         &rect,
         {"GObject.setSize(\"{0}\", 6, 7)"},
         [&] { return rect.getWidth() == 6; }},
        {[&] { rect.setVisible(false); },
         &rect,
         {"GObject.setVisible(\"{0}\", false)"},
         [&] { return !rect.isVisible(); }},
        {[&] { rect.setFilled(true); },
         &rect,
         {"GObject.setFilled(\"{0}\", true)"},
         [&] { return rect.isFilled(); }},
        {[&] { rect.setLineWidth(2.5); },
         &rect,
         {"GObject.setLineWidth(\"{0}\", 2.5)"},
         [&] { return rect.getLineWidth() == 2.5; }},
        {[&] { rect.setColor("#00ff00"); },
         &rect,
         {"GObject.setColor(\"{0}\", \"#00ff00\")"},
         [&] { return rect.getColor() == "#00FF00"; }},
        {[&] { rect.setColor(""); }, &rect, {"GObject.setColor(\"{0}\", \"\")"}, [] { return true; }},
        {[&] { rect.scale(2); },
         &rect,
         {"GObject.scale(\"{0}\", 2, 2)"},
         [&] { return rect.getWidth() == 12; }},
        {[&] { rect.scale(1, 0.5); },
         &rect,
         {"GObject.scale(\"{0}\", 1, 0.5)"},
         [&] { return rect.getHeight() == 7; }},
        {[&] { rect.rotate(45); }, &rect, {"GObject.rotate(\"{0}\", 45)"}, [] { return true; }},
        {[&] { relief.setRaised(true); },
         &relief,
         {"G3DRect.setRaised(\"{0}\", true)"},
         [&] { return relief.isRaised(); }},
        {[&] { relief.setBounds(1, 2, 3, 4); },
         &relief,
         {"GObject.setLocation(\"{0}\", 1, 2)", "GObject.setSize(\"{0}\", 3, 4)"},
         [&] { return relief.getBounds() == GRectangle(1, 2, 3, 4); }},
        {[&] { arc.setStartAngle(30); },
         &arc,
         {"GArc.setStartAngle(\"{0}\", 30)"},
         [&] { return arc.getStartAngle() == 30; }},
        {[&] { arc.setSweepAngle(-45); },
         &arc,
         {"GArc.setSweepAngle(\"{0}\", -45)"},
         [&] { return arc.getSweepAngle() == -45; }},
        {[&] { arc.setFrameRectangle(1, 2, 30, 40); },
         &arc,
         {"GArc.setFrameRectangle(\"{0}\", 1, 2, 30, 40)"},
         [&] { return arc.getFrameRectangle() == GRectangle(1, 2, 30, 40) && arc.getX() == 1; }},
        {[&] { arc.setFrameRectangle(GRectangle(5, 6, 7, 8)); },
         &arc,
         {"GArc.setFrameRectangle(\"{0}\", 5, 6, 7, 8)"},
         [&] { return arc.getY() == 6; }},
        {[&] { arc.setFilled(true); },
         &arc,
         {"GObject.setFilled(\"{0}\", true)"},
         [&] { return arc.isFilled(); }},
        {[&] { line.setStartPoint(5, 0); },
         &line,
         {"GLine.setStartPoint(\"{0}\", 5, 0)"},
         [&] { return line.getStartPoint() == GPoint(5, 0) && line.getEndPoint() == GPoint(10, 10); }},
        {[&] { line.setEndPoint(-1, 2); },
         &line,
         {"GLine.setEndPoint(\"{0}\", -1, 2)"},
         [&] { return line.getEndPoint() == GPoint(-1, 2); }},
        {[&] { polygon.addVertex(1, 2); },
         &polygon,
         {"GPolygon.addVertex(\"{0}\", 1, 2)"},
         [&] { return polygon.getVertices().size() == 1; }},
        {[&] { polygon.addEdge(3, 4); },
         &polygon,
         {"GPolygon.addVertex(\"{0}\", 4, 6)"},
         [&] { return polygon.getVertices().size() == 2; }},
        {[&] { polygon.addPolarEdge(2, 0); },
         &polygon,
         {"GPolygon.addVertex(\"{0}\", 6, 6)"},
         [&] { return polygon.getVertices().size() == 3; }},
        {[&] { polygon.setFilled(true); },
         &polygon,
         {"GObject.setFilled(\"{0}\", true)"},
         [&] { return polygon.isFilled(); }},
    };
    // Traced values: scale(2) after setSize(6, 7) makes the width 12, then scale(1, 0.5) the
    // height 14 * 0.5 = 7; addEdge(3, 4) after the vertex (1, 2) sends (4, 6), and a polar edge of
    // 2 at 0 degrees sends (6, 6).
    for (const Case& c : cases) {
        c.call();
        Lines sent = link.sent();
        EXPECT_EQ(sent, withIds(c.sent, {c.shape})) << "case " << (&c - cases);
        EXPECT_TRUE(c.stored()) << "case " << (&c - cases);
    }
}

// ---- End to end, against the stand-in back end ----

namespace {

// The lines of the shapes' commands, without the console's.
Lines shapeCommands(const Lines& commands) {
    Lines kept;
    for (const std::string& line : commands) {
        // rfind at position 0 matches the prefix only at the start of the line.
        if (line.rfind("JBEConsole.", 0) != 0) kept.push_back(line);
    }
    return kept;
}

// The ids that the create commands name, in the order of creation.
std::vector<std::string> createdIds(const Lines& commands) {
    std::vector<std::string> ids;
    for (const std::string& line : commands) {
        std::string::size_type at = line.find(".create(\"");
        if (at == std::string::npos) continue;
        // The id starts after the 9 characters of .create(" and runs to the next quote; lines
        // without a create are skipped.
        std::string::size_type from = at + 9;
        ids.push_back(line.substr(from, line.find('"', from) - from));
    }
    return ids;
}

// Works like withIds, but with ids already in text form, as read from the recorded commands.
Lines withIdTexts(Lines lines, const std::vector<std::string>& ids) {
    for (std::string& line : lines) {
        for (std::size_t i = 0; i < ids.size(); i++) {
            std::string mark = "{" + std::to_string(i) + "}";
            for (std::size_t at; (at = line.find(mark)) != std::string::npos;)
                line.replace(at, mark.size(), ids[i]);
        }
    }
    return lines;
}

}  // namespace

TEST(ShapesEndToEnd, EveryCommandReachesTheStandInInOrder) {
    StandInSession session;
    session.setTimeout(30);
    // Runs the probe program with the argument "commands" under the session's time limit and
    // collects its exit code, error output, console text and the command lines it sent.
    BackEndRun run = session.run({SHAPES_PROBE_PATH, "commands"}, "");
    EXPECT_EQ(run.process.exitCode, 0) << run.process.err;
    Lines commands = shapeCommands(run.commands);
    std::vector<std::string> ids = createdIds(commands);
    // The nine create commands give the ids in creation order, which the numbered marks below
    // index.
    ASSERT_EQ(ids.size(), 9u);
    // 0 top, 1 rect, 2 round, 3 relief, 4 oval, 5 arc, 6 line, 7 polygon, 8 inner.
    const Lines expected = {
        "GCompound.create(\"{0}\")",
        "GRect.create(\"{1}\", 10, 20)",
        "GObject.setLocation(\"{1}\", 2, 3)",
        "GObject.setFilled(\"{1}\", true)",
        "GObject.setFillColor(\"{1}\", \"#0000FF\")",
        "GObject.setColor(\"{1}\", \"Red\")",
        "GObject.setLineWidth(\"{1}\", 2)",
        "GObject.setVisible(\"{1}\", false)",
        "GObject.setSize(\"{1}\", 30, 40)",
        "GCompound.add(\"{0}\", \"{1}\")",
        "GRoundRect.create(\"{2}\", 30, 40, 5)",
        "GObject.setLocation(\"{2}\", 1, 2)",
        "G3DRect.create(\"{3}\", 30, 40, true)",
        "G3DRect.setRaised(\"{3}\", false)",
        "GOval.create(\"{4}\", 30, 40)",
        "GObject.setLocation(\"{4}\", 5, 6)",
        "GCompound.add(\"{0}\", \"{2}\")",
        "GObject.setLocation(\"{3}\", 7, 8)",
        "GCompound.add(\"{0}\", \"{3}\")",
        "GCompound.add(\"{0}\", \"{4}\")",
        "GObject.sendToBack(\"{4}\")",
        "GObject.sendForward(\"{4}\")",
        "GObject.sendBackward(\"{3}\")",
        "GObject.sendToFront(\"{3}\")",
        "GArc.create(\"{5}\", 80, 60, 45, 270)",
        "GArc.setStartAngle(\"{5}\", 30)",
        "GArc.setSweepAngle(\"{5}\", -90)",
        "GArc.setFrameRectangle(\"{5}\", 1, 2, 3, 4)",
        "GObject.setFillColor(\"{5}\", \"#00FF00\")",
        "GObject.rotate(\"{5}\", 90)",
        "GObject.getBounds(\"{5}\")",
        "GLine.create(\"{6}\", 10, 20, 30.5, 40)",
        "GLine.setStartPoint(\"{6}\", 0, 0)",
        "GLine.setEndPoint(\"{6}\", 1.23457e+06, 0.25)",
        "GObject.scale(\"{6}\", 2, 0.5)",
        "GPolygon.create(\"{7}\")",
        "GPolygon.addVertex(\"{7}\", 0, 0)",
        "GPolygon.addVertex(\"{7}\", 10, 0)",
        "GPolygon.addVertex(\"{7}\", 10, -10)",
        "GObject.setLocation(\"{7}\", 3, -4)",
        "GCompound.create(\"{8}\")",
        "GCompound.add(\"{8}\", \"{6}\")",
        "GCompound.add(\"{8}\", \"{7}\")",
        "GCompound.add(\"{0}\", \"{8}\")",
        "GObject.remove(\"{2}\")",
        // Destroyed while listed: nothing but the delete goes out.
        "GObject.delete(\"{4}\")",
        "GObject.delete(\"{8}\")",
        // What is left in the top compound, from the back to the front.
        "GObject.remove(\"{1}\")",
        "GObject.remove(\"{3}\")",
        "GObject.delete(\"{1}\")",
        "GObject.delete(\"{2}\")",
        "GObject.delete(\"{3}\")",
        "GObject.delete(\"{5}\")",
        "GObject.delete(\"{6}\")",
        "GObject.delete(\"{7}\")",
        "GObject.delete(\"{0}\")",
    };
    EXPECT_EQ(commands, withIdTexts(expected, ids));
    // Besides the commands, the probe's console must show the arc's bounds and its final done
    // line.
    EXPECT_NE(run.console.find("arc bounds ("), std::string::npos) << run.console;
    EXPECT_NE(run.console.find("done\n"), std::string::npos) << run.console;
}

// Shapes that outlive Main are destroyed at exit, while the back end still
// listens or after it has gone with its console window; neither raises.
TEST(ShapesEndToEnd, ShapesAliveAtTheEndAreDeletedWithoutRaising) {
    StandInSession session;
    session.setTimeout(30);
    BackEndRun normal = session.run({SHAPES_PROBE_PATH, "exit"}, "");
    EXPECT_EQ(normal.process.exitCode, 0) << normal.process.err;
    Lines commands = shapeCommands(normal.commands);
    std::vector<std::string> ids = createdIds(commands);
    ASSERT_EQ(ids.size(), 3u);
    // The last three lines are the deletes, in the reverse of creation order.
    Lines deletes(commands.end() - 3, commands.end());
    EXPECT_EQ(
        deletes,
        withIdTexts({"GObject.delete(\"{2}\")", "GObject.delete(\"{1}\")", "GObject.delete(\"{0}\")"}, ids));

    BackEndRun closed = session.run({SHAPES_PROBE_PATH, "closed"}, "");
    EXPECT_EQ(closed.process.exitCode, 0) << closed.process.err;
    // In the closed run the back end is gone before the deletes; the error output must not mention
    // terminate, so no uncaught exception ended the program.
    EXPECT_EQ(closed.process.err.find("terminate"), std::string::npos) << closed.process.err;
}

// ---- Labels and images ----

namespace {

// The measurements a back end reports for a label, as many times as asked.
std::string labelAnswers(int times) {
    std::string replies;
    // Each measurement asks for the size, ascent and descent in that order, answered with 40 by
    // 16, 12 and 4.
    for (int i = 0; i < times; i++) replies += "result:GDimension(40, 16)\nresult:12\nresult:4\n";
    return replies;
}

}  // namespace

TEST_F(Shapes, ALabelIsCreatedWithItsEightLinesAndBoundedFromItsBaseline) {
    // Two rounds of answers, since creating the label measures twice: once after create and once
    // after setFont.
    link.reply(labelAnswers(2));
    GLabel label("Hi", 10, 50);
    std::string id = "\"" + idText(&label) + "\"";
    EXPECT_EQ(link.sent(),
              (Lines{"GLabel.create(" + id + ", \"Hi\")", "GLabel.setFont(" + id + ", \"Dialog-13\")",
                     "GLabel.getGLabelSize(" + id + ")", "GLabel.getFontAscent(" + id + ")",
                     "GLabel.getFontDescent(" + id + ")", "GLabel.getGLabelSize(" + id + ")",
                     "GLabel.getFontAscent(" + id + ")", "GLabel.getFontDescent(" + id + ")",
                     "GObject.setLocation(" + id + ", 10, 50)"}));
    // The location is the baseline, so the top is 50 - 12 = 38 and the box 40 by 16.
    EXPECT_EQ(label.getBounds(), GRectangle(10, 38, 40, 16));
    EXPECT_EQ(label.getFont(), "Dialog-13");
    EXPECT_EQ(label.getLabel(), "Hi");
    EXPECT_EQ(label.getFontAscent(), 12);
    EXPECT_EQ(label.getFontDescent(), 4);
    EXPECT_EQ(label.getType(), "GLabel");
    // Unlike GRect, all four edges of the box are inside, and just beyond them is outside.
    for (GPoint inside : {GPoint(10, 38), GPoint(50, 54), GPoint(30, 45)}) {
        EXPECT_TRUE(label.contains(inside)) << inside.toString();
    }
    for (GPoint outside : {GPoint(9.9, 45), GPoint(30, 54.1), GPoint(30, 37.9), GPoint(50.1, 40)}) {
        EXPECT_FALSE(label.contains(outside)) << outside.toString();
    }

    link.reply("result:GDimension(60, 16)\n");
    // The new text is sent with its quotes as \042 and only the size is measured again; toString
    // shows the quotes bare.
    label.setLabel("Hello \"you\"");
    EXPECT_EQ(link.sent(), (Lines{"GLabel.setLabel(" + id + ", \"Hello \\042you\\042\")",
                                  "GLabel.getGLabelSize(" + id + ")"}));
    EXPECT_EQ(label.getBounds(), GRectangle(10, 38, 60, 16));
    EXPECT_EQ(label.toString(), "GLabel(\"Hello \"you\"\")");

    link.reply("result:GDimension(90, 24)\nresult:18\nresult:6\n");
    // A new font sends setFont and the three measurements, and the top moves to 50 - 18 = 32.
    label.setFont("Serif-BOLD-20");
    EXPECT_EQ(link.sent().size(), 4u);
    EXPECT_EQ(label.getBounds(), GRectangle(10, 32, 90, 24));

    label.scale(2);
    link.sent();
    // Scaled by 2 about its location (10, 50), the top is 50 - 2 * 18 and the box 180 by 48.
    expectRectangleNear(label.getBounds(), GRectangle(10, 50 - 2 * 18, 180, 48));
}

// A program can call each create operation: it sends the create command
// again for the same object and resets what the create step sets.
TEST_F(Shapes, AProgramCanCallTheCreateOperations) {
    GRect rect(1, 2, 3, 4);
    GRoundRect round(1, 1);
    G3DRect relief(1, 1);
    GOval oval(1, 2, 3, 4);
    GArc arc(1, 1, 0, 90);
    rect.setFilled(true);
    link.sent();
    rect.create(5, 6);
    round.createRoundRect(7, 8, 2);
    relief.create3DRect(9, 10, true);
    oval.create(11, 12);
    // Each create call sends the create line again for the same id and resets the shape: the
    // rect's location goes to (0, 0) and its fill to false, and the oval's bounds start at (0, 0).
    arc.create(13, 14, 45, 180);
    EXPECT_EQ(link.sent(), withIds({"GRect.create(\"{0}\", 5, 6)", "GRoundRect.create(\"{1}\", 7, 8, 2)",
                                    "G3DRect.create(\"{2}\", 9, 10, true)", "GOval.create(\"{3}\", 11, 12)",
                                    "GArc.create(\"{4}\", 13, 14, 45, 180)"},
                                   {&rect, &round, &relief, &oval, &arc}));
    EXPECT_EQ(rect.toString(), "GRect(0, 0, 5, 6)");
    EXPECT_FALSE(rect.isFilled());
    EXPECT_EQ(oval.getBounds(), GRectangle(0, 0, 11, 12));

    link.reply("result:GDimension(10, 20)\n" + labelAnswers(2));
    GImage image("a.png");
    GLabel label("a");
    link.sent();
    link.reply("result:GDimension(30, 40)\n" + labelAnswers(2));
    image.create("b.png");
    label.create("b");
    // The image's create reads its size from the reply to that one line, while the label sends
    // create, setFont and two rounds of three measurements, so recreating both sends nine lines.
    EXPECT_EQ(link.sent().size(), 9u);
    EXPECT_EQ(image.getBounds(), GRectangle(0, 0, 30, 40));
    EXPECT_EQ(image.toString(), "GImage(\"b.png\")");
    EXPECT_EQ(label.getLabel(), "b");
}

// The partly built label is destroyed, which tells the back end.
TEST_F(Shapes, ALabelWhoseMeasurementsAreMalformedLeavesNothing) {
    link.reply("result:GDimension(40, 16)\nresult:tall\n");
    EXPECT_EQ(errorMessageOf([] { GLabel label("x"); }),
              "stringToReal: Illegal floating-point format (tall)");
    Lines sent = link.sent();
    ASSERT_EQ(sent.size(), 5u);
    // The second answer, tall, is no number, so the constructor raises after create, setFont, size
    // and ascent have gone out, and the fifth line deletes the same id, taken from the create
    // line.
    EXPECT_EQ(sent[4], "GObject.delete(\"" + firstQuoted(sent[0]) + "\")");
}

TEST_F(Shapes, AnImageTakesTheSizeTheBackEndReports) {
    link.reply("result:GDimension(100, 50)\n");
    GImage image("pics/cat \"one\".png");
    std::string id = "\"" + idText(&image) + "\"";
    // The file name is sent with its quotes as \042; the size comes from the reply to create.
    EXPECT_EQ(link.sent(), Lines{"GImage.create(" + id + ", \"pics/cat \\042one\\042.png\")"});
    EXPECT_EQ(image.getBounds(), GRectangle(0, 0, 100, 50));
    EXPECT_EQ(image.toString(), "GImage(\"pics/cat \"one\".png\")");
    EXPECT_EQ(image.getType(), "GImage");
    // An image hits like a GRect: its left and top edges miss and its bottom-right corner hits.
    EXPECT_FALSE(image.contains(0, 10));
    EXPECT_FALSE(image.contains(10, 0));
    EXPECT_TRUE(image.contains(100, 50));
    EXPECT_FALSE(image.contains(100.1, 50));

    link.reply("result:GDimension(10, 20)\n");
    GImage placed("a.gif", 5, 6);
    EXPECT_EQ(link.sent().back(), "GObject.setLocation(\"" + idText(&placed) + "\", 5, 6)");
    EXPECT_EQ(placed.getBounds(), GRectangle(5, 6, 10, 20));
    placed.rotate(90);
    // Rotated 90 about (5, 6), the 10 by 20 image lies from x 5 to 25 and y -4 to 6.
    expectRectangleNear(placed.getBounds(), GRectangle(5, -4, 20, 10));
}

TEST_F(Shapes, AFailedImageLeavesNothingBehind) {
    struct Case {
        std::string reply;
        std::string message;
    };
    const Case cases[] = {
        {"result:GRectangle(1, 2, 3, 4)\n", "createGImage: unexpected result: GRectangle(1, 2, 3, 4)"},
        {"error:can't read cat.png\n", "Java backend: can't read cat.png"},
        {"result:GDimension(7)\n", "TokenScanner: Found \")\" when expecting \",\""},
    };
    for (const Case& c : cases) {
        link.reply(c.reply);
        EXPECT_EQ(errorMessageOf([] { GImage image("cat.png"); }), c.message);
        Lines sent = link.sent();
        ASSERT_EQ(sent.size(), 2u) << c.reply;
        // A reply of the wrong kind, an error line, which becomes a Java backend message, or a
        // malformed size each raise, after which exactly two lines have gone out: the create and
        // the delete of the same id.
        EXPECT_EQ(sent[1], "GObject.delete(\"" + firstQuoted(sent[0]) + "\")");
    }
}

// Platform: the commands of shapes, labels, images and compounds, and how a
// window shows them.
#include "platform.h"
#include "private/commandline.h"
#include "private/eventqueue.h"

using namespace corvanth_detail;

void Platform::createGRect(GObject* gobj, double width, double height) {
    CommandLine("GRect.create").id(gobj).real(width).real(height).send();
}

void Platform::createGRoundRect(GObject* gobj, double width, double height, double corner) {
    CommandLine("GRoundRect.create").id(gobj).real(width).real(height).real(corner).send();
}

void Platform::createG3DRect(GObject* gobj, double width, double height, bool raised) {
    CommandLine("G3DRect.create").id(gobj).real(width).real(height).boolean(raised).send();
}

void Platform::createGOval(GObject* gobj, double width, double height) {
    CommandLine("GOval.create").id(gobj).real(width).real(height).send();
}

// The start and sweep angles go out as given, each written with six significant digits, so
// 12.3456789 is sent as 12.3457.
void Platform::createGArc(GObject* gobj, double width, double height, double start, double sweep) {
    CommandLine("GArc.create").id(gobj).real(width).real(height).real(start).real(sweep).send();
}

void Platform::createGLine(GObject* gobj, double x0, double y0, double x1, double y1) {
    CommandLine("GLine.create").id(gobj).real(x0).real(y0).real(x1).real(y1).send();
}

// The polygon starts with no vertices; addVertex sends them one command at a time, in the order
// they are to join.
void Platform::createGPolygon(GObject* gobj) {
    CommandLine("GPolygon.create").id(gobj).send();
}

void Platform::createGCompound(GObject* gobj) {
    CommandLine("GCompound.create").id(gobj).send();
}

// text() quotes the label and escapes it through appendQuotedString, so quotes and line breaks
// inside the label cannot end the operand early.
void Platform::createGLabel(GObject* gobj, std::string label) {
    CommandLine("GLabel.create").id(gobj).text(label).send();
}

// Of the create commands here, only this one reads a reply: dimensionValue("createGImage") raises
// "createGImage: unexpected result: " followed by the reply unless the reply starts with
// "GDimension(".
GDimension Platform::createGImage(GObject* gobj, std::string filename) {
    return CommandLine("GImage.create").id(gobj).text(filename).dimensionValue("createGImage");
}

// An action source leaves sourceTable and the queued events first, so that
// no event can hand the destroyed object out.
void Platform::deleteGObject(GObject* gobj) noexcept {
    forgetSource(gobj);
    // sendQuietly keeps this function noexcept: an exception while the line is finished is caught
    // inside, and the line goes to putPipeQuietly rather than through send().
    CommandLine("GObject.delete").id(gobj).sendQuietly();
}

// The compound's id comes first and the child's second.
void Platform::add(GObject* compound, GObject* gobj) {
    CommandLine("GCompound.add").id(compound).id(gobj).send();
}

// Only the object's id is sent; no container operand names what it leaves.
void Platform::remove(GObject* gobj) {
    CommandLine("GObject.remove").id(gobj).send();
}

void Platform::sendForward(GObject* gobj) {
    CommandLine("GObject.sendForward").id(gobj).send();
}

void Platform::sendToFront(GObject* gobj) {
    CommandLine("GObject.sendToFront").id(gobj).send();
}

void Platform::sendBackward(GObject* gobj) {
    CommandLine("GObject.sendBackward").id(gobj).send();
}

void Platform::sendToBack(GObject* gobj) {
    CommandLine("GObject.sendToBack").id(gobj).send();
}

// The window is identified by its windowData pointer, not by the GWindow's own address.
void Platform::draw(const GWindow& gw, const GObject* gobj) {
    CommandLine("GWindow.draw").id(gw).id(gobj).send();
}

void Platform::addToRegion(const GWindow& gw, GObject* gobj, std::string region) {
    CommandLine("GWindow.addToRegion").id(gw).id(gobj).text(region).send();
}

void Platform::removeFromRegion(const GWindow& gw, GObject* gobj, std::string region) {
    CommandLine("GWindow.removeFromRegion").id(gw).id(gobj).text(region).send();
}

// Region and alignment are both sent as quoted text, with no object operand.
void Platform::setRegionAlignment(const GWindow& gw, std::string region, std::string align) {
    CommandLine("GWindow.setRegionAlignment").id(gw).text(region).text(align).send();
}

void Platform::setLocation(GObject* gobj, double x, double y) {
    CommandLine("GObject.setLocation").id(gobj).real(x).real(y).send();
}

void Platform::setSize(GObject* gobj, double width, double height) {
    CommandLine("GObject.setSize").id(gobj).real(width).real(height).send();
}

void Platform::setColor(GObject* gobj, std::string color) {
    CommandLine("GObject.setColor").id(gobj).text(color).send();
}

void Platform::setFillColor(GObject* gobj, std::string color) {
    CommandLine("GObject.setFillColor").id(gobj).text(color).send();
}

void Platform::setFilled(GObject* gobj, bool flag) {
    CommandLine("GObject.setFilled").id(gobj).boolean(flag).send();
}

void Platform::setVisible(GObject* gobj, bool flag) {
    CommandLine("GObject.setVisible").id(gobj).boolean(flag).send();
}

void Platform::setLineWidth(GObject* gobj, double lineWidth) {
    CommandLine("GObject.setLineWidth").id(gobj).real(lineWidth).send();
}

void Platform::scale(GObject* gobj, double sx, double sy) {
    CommandLine("GObject.scale").id(gobj).real(sx).real(sy).send();
}

void Platform::rotate(GObject* gobj, double theta) {
    CommandLine("GObject.rotate").id(gobj).real(theta).send();
}

// This command applies only to objects created with createG3DRect, whose G3DRect prefix it shares.
void Platform::setRaised(GObject* gobj, bool raised) {
    CommandLine("G3DRect.setRaised").id(gobj).boolean(raised).send();
}

void Platform::setStartAngle(GObject* gobj, double angle) {
    CommandLine("GArc.setStartAngle").id(gobj).real(angle).send();
}

void Platform::setSweepAngle(GObject* gobj, double angle) {
    CommandLine("GArc.setSweepAngle").id(gobj).real(angle).send();
}

// The frame is sent as four reals in the order x, y, width, height.
void Platform::setFrameRectangle(GObject* gobj, double x, double y, double width, double height) {
    CommandLine("GArc.setFrameRectangle").id(gobj).real(x).real(y).real(width).real(height).send();
}

void Platform::setStartPoint(GObject* gobj, double x, double y) {
    CommandLine("GLine.setStartPoint").id(gobj).real(x).real(y).send();
}

void Platform::setEndPoint(GObject* gobj, double x, double y) {
    CommandLine("GLine.setEndPoint").id(gobj).real(x).real(y).send();
}

void Platform::addVertex(GObject* gobj, double x, double y) {
    CommandLine("GPolygon.addVertex").id(gobj).real(x).real(y).send();
}

void Platform::setFont(GObject* gobj, std::string font) {
    CommandLine("GLabel.setFont").id(gobj).text(font).send();
}

void Platform::setLabel(GObject* gobj, std::string label) {
    CommandLine("GLabel.setLabel").id(gobj).text(label).send();
}

// question() sends the line through putPipeQuestion, and the answer is true only when the reply is
// exactly "true"; any other reply gives false.
bool Platform::contains(const GObject* gobj, double x, double y) {
    return CommandLine("GObject.contains").id(gobj).real(x).real(y).question().boolValue();
}

// rectangleValue raises "getBounds: unexpected result: " followed by the reply unless the reply
// starts with "GRectangle(".
GRectangle Platform::getBounds(const GObject* gobj) {
    return CommandLine("GObject.getBounds").id(gobj).question().rectangleValue("getBounds");
}

// stringToReal parses the reply text into the ascent.
double Platform::getFontAscent(const GObject* gobj) {
    return CommandLine("GLabel.getFontAscent").id(gobj).question().realValue();
}

double Platform::getFontDescent(const GObject* gobj) {
    return CommandLine("GLabel.getFontDescent").id(gobj).question().realValue();
}

// The dimensionValue overload used here takes no operation name, so it makes no prefix check and
// hands the reply straight to scanDimension.
GDimension Platform::getGLabelSize(const GObject* gobj) {
    return CommandLine("GLabel.getGLabelSize").id(gobj).question().dimensionValue();
}

#include "gwindow.h"

#include <cstdint>
#include <iomanip>
#include <locale>
#include <sstream>

#include "error.h"
#include "gmath.h"
#include "gobjects.h"
#include "map.h"
#include "platform.h"
#include "private/charclass.h"
#include "strlib.h"
#include "vector.h"

using namespace corvanth_detail;

static constexpr PlatformHandle pp{};

// The color names in canonical form with their ARGB values. It stays empty
// until the first name lookup fills it, so programs that use only "#"
// colors never build it. Made on first use and never freed: a program's own
// static initialisers, which run before the library's, and its static
// destructors may look colors up.
static Map<std::string, int>& colorTable() {
    static Map<std::string, int>& table = *new Map<std::string, int>;
    return table;
}

// Window records and their top compounds live until the process ends. Each
// stays listed here, so that it remains reachable after a closed window's id
// has left the window table.
static void keepForTheProcess(GWindowData* data) {
    static Vector<GWindowData*>& records = *new Vector<GWindowData*>;
    records.add(data);
}

GWindow::GWindow() : windowData(nullptr) {
    initGWindow(500, 300, true);
}

GWindow::GWindow(bool visible) : windowData(nullptr) {
    initGWindow(500, 300, visible);
}

GWindow::GWindow(double width, double height) : windowData(nullptr) {
    initGWindow(width, height, true);
}

GWindow::GWindow(double width, double height, bool visible) : windowData(nullptr) {
    initGWindow(width, height, visible);
}

GWindow::GWindow(GWindowData* data) : windowData(data) {}

void GWindow::initGWindow(double width, double height, bool visible) {
    windowData = new GWindowData;
    keepForTheProcess(windowData);
    windowData->width = width;
    windowData->height = height;
    windowData->top = new GCompound;
    pp->createGWindow(*this, width, height, windowData->top);
    setColor("BLACK");
    setVisible(visible);
}

// A handle that an event made for an id the library does not know holds no
// record; every operation that needs one refuses it.
GWindowData& GWindow::record(const char* operation) const {
    if (windowData == nullptr) error(std::string("GWindow::") + operation + ": This handle names no window");
    return *windowData;
}

GWindow::~GWindow() = default;

bool GWindow::operator==(GWindow other) const {
    return windowData == other.windowData;
}

bool GWindow::operator!=(GWindow other) const {
    return windowData != other.windowData;
}

void GWindow::close() {
    pp->close(*this);
    pp->deleteGWindow(*this);
}

void GWindow::setVisible(bool flag) {
    record("setVisible").visible = flag;
    pp->setVisible(*this, flag);
}

bool GWindow::isVisible() const {
    return record("isVisible").visible;
}

void GWindow::setWindowTitle(std::string title) {
    record("setWindowTitle").windowTitle = title;
    pp->setWindowTitle(*this, title);
}

std::string GWindow::getWindowTitle() const {
    return record("getWindowTitle").windowTitle;
}

void GWindow::setColor(std::string color) {
    record("setColor").color = color;
}

void GWindow::setColor(int rgb) {
    record("setColor").color = convertRGBToColor(rgb);
}

std::string GWindow::getColor() const {
    return convertRGBToColor(convertColorToRGB(record("getColor").color));
}

double GWindow::getWidth() const {
    return record("getWidth").width;
}

double GWindow::getHeight() const {
    return record("getHeight").height;
}

double GWindow::getCanvasWidth() {
    record("getCanvasWidth");
    return pp->getCanvasWidth(*this);
}

double GWindow::getCanvasHeight() {
    record("getCanvasHeight");
    return pp->getCanvasHeight(*this);
}

void GWindow::requestFocus() {
    record("requestFocus");
    pp->requestFocus(*this);
}

void GWindow::repaint() {
    record("repaint");
    pp->repaint(*this);
}

void GWindow::clear() {
    record("clear").top->removeAll();
    pp->clear(*this);
}

void GWindow::add(GObject* gobj) {
    record("add").top->add(gobj);
}

void GWindow::add(GObject* gobj, double x, double y) {
    record("add").top->add(gobj, x, y);
}

void GWindow::remove(GObject* gobj) {
    record("remove").top->remove(gobj);
}

GObject* GWindow::getGObjectAt(double x, double y) const {
    const GCompound* top = record("getGObjectAt").top;
    for (int i = top->getElementCount() - 1; i >= 0; i--) {
        GObject* gobj = top->getElement(i);
        if (gobj->contains(x, y)) return gobj;
    }
    return nullptr;
}

void GWindow::draw(const GObject& gobj) {
    draw(&gobj);
}

void GWindow::draw(const GObject* gobj) {
    record("draw");
    pp->draw(*this, gobj);
}

void GWindow::draw(GObject* gobj) {
    draw(static_cast<const GObject*>(gobj));
}

void GWindow::draw(GObject& gobj, double x, double y) {
    draw(&gobj, x, y);
}

// A null object has no location to set; it is drawn as the form without a
// location draws it, by the id "0x0".
void GWindow::draw(GObject* gobj, double x, double y) {
    record("draw");
    if (gobj != nullptr) gobj->setLocation(x, y);
    draw(gobj);
}

void GWindow::drawLine(double x0, double y0, double x1, double y1) {
    std::string color = record("drawLine").color;
    GLine line(x0, y0, x1, y1);
    line.setColor(color);
    draw(&line);
}

void GWindow::drawLine(const GPoint& p0, const GPoint& p1) {
    drawLine(p0.getX(), p0.getY(), p1.getX(), p1.getY());
}

void GWindow::drawRect(double x, double y, double width, double height) {
    std::string color = record("drawRect").color;
    GRect rect(x, y, width, height);
    rect.setColor(color);
    draw(&rect);
}

void GWindow::drawRect(const GRectangle& bounds) {
    drawRect(bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight());
}

void GWindow::fillRect(double x, double y, double width, double height) {
    std::string color = record("fillRect").color;
    GRect rect(x, y, width, height);
    rect.setColor(color);
    rect.setFilled(true);
    draw(&rect);
}

void GWindow::fillRect(const GRectangle& bounds) {
    fillRect(bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight());
}

void GWindow::drawOval(double x, double y, double width, double height) {
    std::string color = record("drawOval").color;
    GOval oval(x, y, width, height);
    oval.setColor(color);
    draw(&oval);
}

void GWindow::drawOval(const GRectangle& bounds) {
    drawOval(bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight());
}

void GWindow::fillOval(double x, double y, double width, double height) {
    std::string color = record("fillOval").color;
    GOval oval(x, y, width, height);
    oval.setColor(color);
    oval.setFilled(true);
    draw(&oval);
}

void GWindow::fillOval(const GRectangle& bounds) {
    fillOval(bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight());
}

GPoint GWindow::drawPolarLine(double x0, double y0, double r, double theta) {
    double x1 = x0 + r * cosDegrees(theta);
    double y1 = y0 - r * sinDegrees(theta);
    drawLine(x0, y0, x1, y1);
    return GPoint(x1, y1);
}

GPoint GWindow::drawPolarLine(const GPoint& p0, double r, double theta) {
    return drawPolarLine(p0.getX(), p0.getY(), r, theta);
}

void GWindow::addToRegion(GInteractor* gobj, std::string region) {
    record("addToRegion");
    pp->addToRegion(*this, gobj, region);
}

void GWindow::addToRegion(GLabel* gobj, std::string region) {
    record("addToRegion");
    pp->addToRegion(*this, gobj, region);
}

void GWindow::removeFromRegion(GInteractor* gobj, std::string region) {
    record("removeFromRegion");
    pp->removeFromRegion(*this, gobj, region);
}

void GWindow::removeFromRegion(GLabel* gobj, std::string region) {
    record("removeFromRegion");
    pp->removeFromRegion(*this, gobj, region);
}

void GWindow::setRegionAlignment(std::string region, std::string align) {
    record("setRegionAlignment");
    pp->setRegionAlignment(*this, region, align);
}

void exitGraphics() {
    pp->exitGraphics();
}

void pause(double milliseconds) {
    pp->pause(milliseconds);
}

double getScreenWidth() {
    return pp->getScreenWidth();
}

double getScreenHeight() {
    return pp->getScreenHeight();
}

// ---- Colors ----

static void initColorTable() {
    static const struct {
        const char* name;
        std::uint32_t argb;
    } COLORS[] = {
        {"black", 0xFF000000}, {"darkgray", 0xFF595959}, {"gray", 0xFF999999},    {"lightgray", 0xFFBFBFBF},
        {"white", 0xFFFFFFFF}, {"red", 0xFFFF0000},      {"yellow", 0xFFFFFF00},  {"green", 0xFF00FF00},
        {"cyan", 0xFF00FFFF},  {"blue", 0xFF0000FF},     {"magenta", 0xFFFF00FF}, {"orange", 0xFFFFC800},
        {"pink", 0xFFFFAFAF},
    };
    for (const auto& color : COLORS) colorTable()[color.name] = static_cast<int>(color.argb);
}

// The name with blanks and underscores dropped and ASCII letters in lower
// case, so that "Dark_Gray" and " dark gray " both give "darkgray".
static std::string canonicalColorName(std::string name) {
    std::string result;
    for (char ch : name) {
        if (!isWhitespaceByte(ch) && ch != '_') result += ch;
    }
    return toLowerCase(result);
}

// Reads the digits of a "#" color, which start at position start of text:
// blanks, one or more hexadecimal digits whose value fits in 32 bits, blanks,
// then the end of the text or an at sign, after which nothing more is read.
// Signs and a "0x" prefix are not digits. Answers false for any other form.
static bool readHexColorDigits(const std::string& text, std::size_t start, std::uint32_t& value) {
    std::size_t i = start;
    while (i < text.size() && isWhitespaceByte(text[i])) i++;
    std::size_t firstDigit = i;
    std::uint64_t number = 0;
    for (; i < text.size() && hexDigitValue(text[i]) >= 0; i++) {
        number = number * 16 + static_cast<std::uint64_t>(hexDigitValue(text[i]));
        if (number > UINT32_MAX) return false;
    }
    if (i == firstDigit) return false;
    while (i < text.size() && isWhitespaceByte(text[i])) i++;
    if (i < text.size() && text[i] != '@') return false;
    value = static_cast<std::uint32_t>(number);
    return true;
}

int convertColorToRGB(std::string colorName) {
    if (startsWith(colorName, '#')) {
        // Eight digits carry their own alpha; every other "#" text is opaque.
        // The length counts blanks too, as the text was written.
        std::uint32_t alpha = colorName.size() == 9 ? 0 : 0xFF;
        std::uint32_t digits;
        if (!readHexColorDigits(colorName, 1, digits)) {
            error("convertColorToRGB: Illegal color - " + colorName);
        }
        return static_cast<int>(alpha << 24 | digits);
    }
    std::string name = canonicalColorName(colorName);
    if (colorTable().size() == 0) initColorTable();
    if (!colorTable().containsKey(name)) error("convertColorToRGB: Undefined color - " + colorName);
    return colorTable()[name];
}

std::string convertRGBToColor(int rgb) {
    std::uint32_t argb = static_cast<std::uint32_t>(rgb);
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << std::hex << std::uppercase << std::setfill('0') << '#';
    std::uint32_t alpha = argb >> 24;
    if (alpha != 0xFF) out << std::setw(2) << alpha;
    out << std::setw(6) << (argb & 0xFFFFFF);
    return out.str();
}

/*
 * Lays out and draws, as SVG text, the labels and controls that a window's regions hold around its
 * canvas. bandsAround gathers each side's objects into a Band, sizing each through roomOf, then
 * works out the picture's size and the canvas's offset from the bands' lengths and thicknesses.
 * bandDrawing then places each item along its band and centres it across the band. An item is
 * drawn by controlDrawing when its id names a control and by labelDrawing otherwise.
 */
#include "bands.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "numbertext.h"

namespace {

// Room between the objects of a band and around them.
const double GAP = 5;

// Room for one character, as the controls' sizes count it.
const double CHARACTER_WIDTH = 8;

// Added to every text element, as EDGE below is added to every frame.
const char TEXT_STYLE[] = " font-family=\"sans-serif\" font-size=\"12\"";
const char EDGE[] = " stroke=\"#808080\" stroke-width=\"1\"";

// One object in a band: its id, used again to find the control or label to draw, and the room it
// takes, never negative or infinite once roomOf has set it.
struct Item {
    std::string id;
    double width = 0;
    double height = 0;
};

std::string box(double x, double y, double width, double height) {
    return "x=\"" + numberText(x) + "\" y=\"" + numberText(y) + "\" width=\"" + numberText(width) +
           "\" height=\"" + numberText(height) + "\"";
}

// The text cut to the characters that fit in room, with an ellipsis in
// place of the last one that fits when some are left out.
std::string fitted(const std::string& text, double room) {
    // most is the count of characters that fit. Room 40 gives most 5, so "abcdefgh" comes out as
    // "abcd" and the ellipsis, five characters in all; a negative room fits nothing and gives an
    // empty result.
    double most = std::floor(room / CHARACTER_WIDTH);
    std::string out;
    double characters = 0;
    for (std::string::size_type at = 0; at < text.size(); at++) {
        // Characters are counted in UTF-8: only a byte that is not a continuation byte starts one,
        // so a multibyte character counts once and is never split.
        bool starts = (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80;
        if (starts && ++characters > most) {
            // Take back the last character that fitted, for the ellipsis.
            while (!out.empty() && (static_cast<unsigned char>(out.back()) & 0xC0) == 0x80) out.pop_back();
            // Once its continuation bytes are gone, this removes the lead byte, so the whole last
            // character is taken back.
            if (!out.empty()) out.pop_back();
            // With room for no character, not even the ellipsis is shown.
            return most >= 1 ? out + "\xE2\x80\xA6" : "";
        }
        out += text[at];
    }
    return out;
}

// Text whose baseline starts at x, y (or is centred on x).
std::string textAt(double x, double y, const std::string& text, bool centred = false,
                   const char* color = "#000000") {
    if (text.empty()) return "";
    return "<text x=\"" + numberText(x) + "\" y=\"" + numberText(y) + "\"" +
           (centred ? " text-anchor=\"middle\"" : "") + TEXT_STYLE + " fill=\"" + color +
           "\" xml:space=\"preserve\">" + xmlText(text) + "</text>\n";
}

std::string frame(double x, double y, double width, double height, const char* fill,
                  const char* corner = "") {
    return "<rect " + box(x, y, width, height) + corner + " fill=\"" + fill + "\"" + EDGE + "/>\n";
}

using Kind = Interactors::Kind;

std::string controlDrawing(const Interactors::Control& c, double x, double y, double width, double height) {
    double middle = y + height / 2;
    // The text's baseline sits 4 below the control's middle line; ticks, knobs and arrows are
    // placed about the middle itself.
    double baseline = middle + 4;
    switch (c.kind) {
    case Kind::BUTTON:
        return frame(x, y, width, height, "#F8F8F8", " rx=\"4\"") +
               textAt(x + width / 2, baseline, c.caption, true, c.enabled ? "#000000" : "#A0A0A0");
    case Kind::CHECK_BOX: {
        std::string out = frame(x + 4, middle - 7, 14, 14, "#FFFFFF");
        if (c.selected) {
            out += "<polyline points=\"" + numberText(x + 7) + " " + numberText(middle) + " " +
                   numberText(x + 10) + " " + numberText(middle + 4) + " " + numberText(x + 15) + " " +
                   numberText(middle - 4) + "\" fill=\"none\" stroke=\"#000000\" stroke-width=\"2\"/>\n";
        }
        return out + textAt(x + 24, baseline, c.caption);
    }
    case Kind::SLIDER: {
        // Worked out in double, which holds every difference of two ints:
        // the widest ranges overflow an int.
        double share =
            c.max > c.min ? (static_cast<double>(c.value) - c.min) / (static_cast<double>(c.max) - c.min) : 0;
        // The knob runs from 6 in from the left end to 6 in from the right: with width 100 and a
        // value halfway through the range it sits at x + 50. When max isn't above min the share is
        // 0 and the knob stays at the left end.
        double knob = x + 6 + (width - 12) * share;
        return "<line x1=\"" + numberText(x + 6) + "\" y1=\"" + numberText(middle) + "\" x2=\"" +
               numberText(x + width - 6) + "\" y2=\"" + numberText(middle) +
               "\" stroke=\"#808080\" stroke-width=\"2\"/>\n" +
               frame(knob - 4, y + 4, 8, height - 8, "#F8F8F8");
    }
    case Kind::TEXT_FIELD:
        return frame(x, y, width, height, "#FFFFFF") + textAt(x + 4, baseline, fitted(c.text, width - 8));
    case Kind::CHOOSER: {
        std::string item = c.items.empty() ? "" : c.items[c.selectedIndex];
        // The text gets 24 less than the width, leaving room for the arrow drawn at its right.
        return frame(x, y, width, height, "#FFFFFF") + textAt(x + 4, baseline, fitted(item, width - 24)) +
               "<polygon points=\"" + numberText(x + width - 16) + " " + numberText(middle - 3) + " " +
               numberText(x + width - 6) + " " + numberText(middle - 3) + " " + numberText(x + width - 11) +
               " " + numberText(middle + 3) + "\" fill=\"#404040\"/>\n";
    }
    case Kind::TEXT_AREA: {
        std::string out = frame(x, y, width, height, "#FFFFFF");
        std::string::size_type start = 0;
        // A line every 16 down the box, as long as its baseline is at least 4 above the bottom: a
        // box 40 high shows two lines. start may equal the text's size, so a text ending in a line
        // break still gets its empty last line.
        for (double line = y + 16; line <= y + height - 4 && start <= c.text.size(); line += 16) {
            // On the last line find gives npos, which the min turns into the text's end; start
            // then passes the end and the loop stops.
            std::string::size_type end = std::min(c.text.find('\n', start), c.text.size());
            out += textAt(x + 4, line, fitted(c.text.substr(start, end - start), width - 8));
            start = end + 1;
        }
        return out;
    }
    }
    return "";
}

// A label drawn as the canvas draws it, its top left corner at x, y.
std::string labelDrawing(const Scene& scene, const std::string& id, double x, double y) {
    const Shape* label = scene.find(id);
    // ascent starts at 0, so it adds nothing if fontAscent leaves it unset.
    double ascent = 0;
    scene.fontAscent(id, ascent);
    // The shift moves the label's own picture from where the scene keeps it so that its top left,
    // ascent above its y, lands at x, y.
    return "<g transform=\"translate(" + numberText(x - label->x) + " " + numberText(y + ascent - label->y) +
           ")\">" + pictureOfShape(scene, id) + "</g>\n";
}

// The room the object takes in a band; false for one that bands don't show
// (a shape other than a label, an invisible label, an object that is gone).
bool roomOf(const Scene& scene, const Interactors& controls, const std::string& id, Item& item) {
    item.id = id;
    // A control is looked for first, so an id that names a control is sized as one even if the
    // scene holds a shape with it.
    if (controls.control(id) != nullptr) {
        controls.size(id, item.width, item.height);
    } else {
        const Shape* shape = scene.find(id);
        if (shape == nullptr || shape->kind != Shape::LABEL || !shape->visible) return false;
        scene.labelSize(id, item.width, item.height);
    }
    // A NaN, infinite or negative size counts as no room, so one bad size can't spoil the layout
    // of its band.
    if (!std::isfinite(item.width) || item.width < 0) item.width = 0;
    if (!std::isfinite(item.height) || item.height < 0) item.height = 0;
    return true;
}

// One region's objects laid out along a row (across) or a column.
struct Band {
    std::vector<Item> items;
    bool across = true;

    // Along the band: a gap before each object and after the last, so widths 30 and 40 in a row
    // give 5 + 30 + 5 + 40 + 5 = 85; an empty band takes no room.
    double length() const {
        if (items.empty()) return 0;
        double sum = GAP;
        for (const Item& item : items) sum += (across ? item.width : item.height) + GAP;
        return sum;
    }

    // Across the band: the biggest object plus a gap on each side.
    double thickness() const {
        if (items.empty()) return 0;
        double most = 0;
        for (const Item& item : items) most = std::max(most, across ? item.height : item.width);
        return most + 2 * GAP;
    }
};

// Where the band's run starts within room. MIDDLE with room 100 and length 85 gives 7.5; a band
// longer than its room starts at 0 for every alignment and runs past the far end.
double offset(Regions::Alignment alignment, double room, double length) {
    switch (alignment) {
    case Regions::START: return 0;
    case Regions::MIDDLE: return std::max(0.0, (room - length) / 2);
    case Regions::END: return std::max(0.0, room - length);
    }
    return 0;
}

// Draws the band in the rectangle at x, y that is room long along it.
std::string bandDrawing(const Scene& scene, const Interactors& controls, const Band& band,
                        Regions::Alignment alignment, double x, double y, double room) {
    std::string out;
    double thickness = band.thickness();
    // The band's first gap comes before its first object; each step below adds the object and its
    // following gap, as length() counts them.
    double along = offset(alignment, room, band.length()) + GAP;
    for (const Item& item : band.items) {
        double itemX = band.across ? x + along : x + (thickness - item.width) / 2;
        double itemY = band.across ? y + (thickness - item.height) / 2 : y + along;
        const Interactors::Control* control = controls.control(item.id);
        out += control != nullptr ? controlDrawing(*control, itemX, itemY, item.width, item.height)
                                  : labelDrawing(scene, item.id, itemX, itemY);
        along += (band.across ? item.width : item.height) + GAP;
    }
    return out;
}

// A canvas size that is negative, NaN or infinite counts as 0.
double roomy(double size) {
    return std::isfinite(size) ? std::max(size, 0.0) : 0;
}

}  // namespace

Surround bandsAround(const Scene& scene, const Interactors& controls, const Regions& regions,
                     const std::string& window, double canvasWidth, double canvasHeight) {
    Surround around;
    if (!regions.holdsAny(window)) return around;
    Band bands[Regions::SIDES];
    for (int side = 0; side < Regions::SIDES; side++) {
        // NORTH, SOUTH and CENTER run across as rows; WEST and EAST run down as columns.
        bands[side].across = side != Regions::WEST && side != Regions::EAST;
        for (const std::string& id : regions.objects(window, static_cast<Regions::Side>(side))) {
            Item item;
            // Objects that bands don't show are left out and take no room.
            if (roomOf(scene, controls, id, item)) bands[side].items.push_back(item);
        }
    }
    const Band& north = bands[Regions::NORTH];
    const Band& south = bands[Regions::SOUTH];
    const Band& west = bands[Regions::WEST];
    const Band& east = bands[Regions::EAST];
    const Band& centre = bands[Regions::CENTER];
    double canvasW = roomy(canvasWidth);
    double canvasH = roomy(canvasHeight);
    // The middle strip is as tall as the canvas or the longest side column, whichever is most.
    double middle = std::max({canvasH, west.length(), east.length()});
    // A canvas 200 wide with a west column 40 thick and no east column, under a north row 300
    // long, gives a picture 300 wide.
    around.width = std::max({west.thickness() + canvasW + east.thickness(), north.length(), south.length()});
    around.height = north.thickness() + middle + south.thickness();
    around.canvasX = west.thickness();
    around.canvasY = north.thickness();
    auto draw = [&](Regions::Side side, double x, double y, double room) {
        around.drawing +=
            bandDrawing(scene, controls, bands[side], regions.alignment(window, side), x, y, room);
    };
    draw(Regions::NORTH, 0, 0, around.width);
    // The south row starts below the middle strip, which can be taller than the canvas.
    draw(Regions::SOUTH, 0, around.canvasY + middle, around.width);
    draw(Regions::WEST, 0, around.canvasY, middle);
    // The east column sits just right of the canvas, not at the picture's right edge, which a long
    // row may push farther out.
    draw(Regions::EAST, around.canvasX + canvasW, around.canvasY, middle);
    // The CENTER row is centred on the canvas's height and laid out within its width, over the
    // canvas rather than beside it.
    draw(Regions::CENTER, around.canvasX, around.canvasY + (canvasH - centre.thickness()) / 2, canvasW);
    return around;
}

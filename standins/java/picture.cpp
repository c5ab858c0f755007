#include "picture.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fontmetrics.h"
#include "numbertext.h"

namespace {

struct NamedColor {
    const char* name;
    const char* svg;
};

const NamedColor COLOR_NAMES[] = {
    {"black", "#000000"}, {"darkgray", "#595959"}, {"gray", "#999999"},    {"lightgray", "#BFBFBF"},
    {"white", "#FFFFFF"}, {"red", "#FF0000"},      {"yellow", "#FFFF00"},  {"green", "#00FF00"},
    {"cyan", "#00FFFF"},  {"blue", "#0000FF"},     {"magenta", "#FF00FF"}, {"orange", "#FFC800"},
    {"pink", "#FFAFAF"},
};

std::string canonicalName(const std::string& color) {
    std::string name;
    for (char ch : color) {
        if (ch == ' ' || ch == '_' || (ch >= '\t' && ch <= '\r')) continue;
        name += (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
    }
    return name;
}

bool hexColor(const std::string& color, std::string& svg, double& opacity) {
    std::string digits;
    for (std::string::size_type i = 1; i < color.size(); i++) {
        char ch = color[i];
        if (ch == ' ') continue;
        if (!std::isxdigit(static_cast<unsigned char>(ch))) return false;
        digits += ch;
    }
    if (digits.empty() || digits.size() > 8) return false;
    std::uint32_t value = static_cast<std::uint32_t>(std::strtoul(digits.c_str(), nullptr, 16));
    opacity = digits.size() == 8 ? (value >> 24) / 255.0 : 1;
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(value & 0xFFFFFF));
    svg = text;
    return true;
}

// The character of a well-formed UTF-8 sequence of length bytes at text[at].
std::uint32_t codePoint(const std::string& text, std::string::size_type at, int length) {
    std::uint32_t value = static_cast<unsigned char>(text[at]) & (0xFF >> (length + 1));
    for (int k = 1; k < length; k++) value = value << 6 | (static_cast<unsigned char>(text[at + k]) & 0x3F);
    return value;
}

// A character XML allows beyond ASCII, written in its shortest form of
// length bytes: an overlong form, a surrogate, U+FFFE, U+FFFF or one past
// U+10FFFF makes a parser reject the whole picture.
bool isXmlCharacter(std::uint32_t value, int length) {
    std::uint32_t shortest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    return value >= shortest && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF) && value != 0xFFFE &&
           value != 0xFFFF;
}

}  // namespace

std::string xmlText(const std::string& text) {
    std::string out;
    for (std::string::size_type i = 0; i < text.size();) {
        unsigned char byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            switch (byte) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default:
                out +=
                    (byte < ' ' && byte != '\t') || byte == 0x7F ? "\xEF\xBF\xBD" : std::string(1, text[i]);
            }
            i++;
            continue;
        }
        int length = byte >= 0xF0 && byte <= 0xF4   ? 4
                     : byte >= 0xE0 && byte <= 0xEF ? 3
                     : byte >= 0xC2 && byte < 0xE0  ? 2
                                                    : 0;
        bool whole = length > 0 && i + length <= text.size();
        for (int k = 1; whole && k < length; k++) {
            whole = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        }
        whole = whole && isXmlCharacter(codePoint(text, i, length), length);
        if (whole) {
            out.append(text, i, length);
            i += length;
        } else {
            out += "\xEF\xBF\xBD";
            i++;
        }
    }
    return out;
}

namespace {

std::string paint(const char* property, const std::string& color) {
    double opacity = 1;
    std::string svg = svgColor(color, opacity);
    std::string out = std::string(" ") + property + "=\"" + svg + "\"";
    if (opacity < 1) out += std::string(" ") + property + "-opacity=\"" + numberText(opacity) + "\"";
    return out;
}

// The outline: the color at the line width.
std::string stroke(const Shape& s) {
    return paint("stroke", s.color) + " stroke-width=\"" + numberText(s.lineWidth) + "\"";
}

// The outline; the inside in the fill color (the color when none is set)
// when filled, else empty.
std::string strokeAndFill(const Shape& s) {
    std::string out = stroke(s);
    if (s.filled) return out + paint("fill", s.fillColor.empty() ? s.color : s.fillColor);
    return out + " fill=\"none\"";
}

std::string transformOf(const Shape& s) {
    std::string out = " transform=\"translate(" + numberText(s.x) + " " + numberText(s.y) + ")";
    if (s.m00 != 1 || s.m01 != 0 || s.m10 != 0 || s.m11 != 1) {
        out += " matrix(" + numberText(s.m00) + " " + numberText(s.m10) + " " + numberText(s.m01) + " " +
               numberText(s.m11) + " 0 0)";
    }
    return out + "\"";
}

std::string point(double x, double y) {
    return numberText(x) + " " + numberText(y);
}

std::string arcPath(const Shape& s) {
    double rx = s.width / 2;
    double ry = s.height / 2;
    double sweep = std::max(-360.0, std::min(360.0, s.sweep));
    if (std::fabs(sweep) >= 360) {
        return "<ellipse cx=\"" + numberText(rx) + "\" cy=\"" + numberText(ry) + "\" rx=\"" + numberText(rx) +
               "\" ry=\"" + numberText(ry) + "\"" + strokeAndFill(s) + "/>";
    }
    const double toRadians = 3.14159265358979323846 / 180;
    double a0 = s.start * toRadians;
    double a1 = (s.start + sweep) * toRadians;
    std::string from = point(rx + rx * std::cos(a0), ry - ry * std::sin(a0));
    std::string to = point(rx + rx * std::cos(a1), ry - ry * std::sin(a1));
    // A positive sweep turns counter-clockwise on the screen: SVG's sweep
    // flag 0.
    std::string arc = "A " + point(rx, ry) + " 0 " + (std::fabs(sweep) > 180 ? "1" : "0") + " " +
                      (sweep > 0 ? "0" : "1") + " " + to;
    std::string d =
        s.filled ? "M " + point(rx, ry) + " L " + from + " " + arc + " Z" : "M " + from + " " + arc;
    return "<path d=\"" + d + "\"" + strokeAndFill(s) + "/>";
}

std::string fontAttributes(const std::string& description) {
    FontSpec font = parseFont(description);
    std::string family = font.monospaced ? "monospace" : "sans-serif";
    std::string name = canonicalName(font.family);
    if (name == "serif" || name == "timesroman" || name == "times" || name == "timesnewroman")
        family = "serif";
    std::string out = " font-family=\"" + family + "\" font-size=\"" + numberText(font.size) + "\"";
    if (font.bold) out += " font-weight=\"bold\"";
    if (font.italic) out += " font-style=\"italic\"";
    return out;
}

// A label's text, stretched or squeezed to the width the program was told it
// has, so that a label placed by its measured size sits where the program
// put it whatever font the viewer draws it in.
std::string labelText(const Shape& s) {
    std::string fitted;
    if (s.width > 0 && !s.text.empty()) {
        fitted = " textLength=\"" + numberText(s.width) + "\" lengthAdjust=\"spacingAndGlyphs\"";
    }
    return "<text x=\"0\" y=\"0\"" + fontAttributes(s.font) + paint("fill", s.color) + fitted +
           " xml:space=\"preserve\">" + xmlText(s.text) + "</text>";
}

// A file URI for an absolute path, each byte outside the unreserved set
// written as "%" and two hexadecimal digits.
std::string fileUri(const std::string& path) {
    std::string out = "file://";
    for (char ch : path) {
        unsigned char byte = static_cast<unsigned char>(ch);
        if (std::isalnum(byte) || std::strchr("/-._~", ch) != nullptr) {
            out += ch;
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
            out += escaped;
        }
    }
    return out;
}

// What a shape that is neither a compound nor a buffered image draws, in
// its own coordinates.
std::string body(const Shape& s) {
    std::string box = "width=\"" + numberText(s.width) + "\" height=\"" + numberText(s.height) + "\"";
    switch (s.kind) {
    case Shape::RECT:
    case Shape::RECT_3D: return "<rect " + box + strokeAndFill(s) + "/>";
    case Shape::ROUND_RECT:
        return "<rect " + box + " rx=\"" + numberText(std::min(s.corner, s.width) / 2) + "\" ry=\"" +
               numberText(std::min(s.corner, s.height) / 2) + "\"" + strokeAndFill(s) + "/>";
    case Shape::OVAL:
        return "<ellipse cx=\"" + numberText(s.width / 2) + "\" cy=\"" + numberText(s.height / 2) +
               "\" rx=\"" + numberText(s.width / 2) + "\" ry=\"" + numberText(s.height / 2) + "\"" +
               strokeAndFill(s) + "/>";
    case Shape::ARC: return arcPath(s);
    case Shape::LINE:
        return "<line x1=\"0\" y1=\"0\" x2=\"" + numberText(s.dx) + "\" y2=\"" + numberText(s.dy) + "\"" +
               stroke(s) + "/>";
    case Shape::POLYGON: {
        std::string points;
        for (const Point& p : s.vertices) points += (points.empty() ? "" : " ") + point(p.x, p.y);
        return "<polygon points=\"" + points + "\"" + strokeAndFill(s) + "/>";
    }
    case Shape::LABEL: return labelText(s);
    case Shape::IMAGE:
        return "<image " + box + " preserveAspectRatio=\"none\" href=\"" + xmlText(fileUri(s.path)) + "\"/>";
    case Shape::BUFFERED_IMAGE:
    case Shape::COMPOUND: return "";
    }
    return "";
}

}  // namespace

std::string svgColor(const std::string& color, double& opacity) {
    opacity = 1;
    std::string svg;
    if (!color.empty() && color[0] == '#' && hexColor(color, svg, opacity)) return svg;
    std::string name = canonicalName(color);
    for (const NamedColor& named : COLOR_NAMES) {
        if (name == named.name) return named.svg;
    }
    return "#000000";
}

namespace {

// What a shape that is not a compound draws, appended to out. A buffered
// image's pixels, by far the longest text of a picture, go into it
// straight from the image's drawing, without a copy on the way.
void appendBody(const Shape& s, std::string& out) {
    if (s.kind != Shape::BUFFERED_IMAGE) {
        out += body(s);
    } else if (s.drawing) {
        s.drawing(out);
    }
}

// The shape's group, opened by its transform.
void openGroup(const Shape& s, std::string& out) {
    out += "<g";
    out += transformOf(s);
    out += '>';
}

// Each shape is a group placed by its transform; a compound's group holds
// its children's. The nest is walked with a stack of the compounds still
// open, not by recursion, so that any depth of compounds is drawn. The
// picture is appended to out piece by piece: a window of many objects makes
// one long text, which is neither copied whole nor rebuilt for each piece.
void appendPictureOfShape(const Scene& scene, const std::string& id, std::string& out) {
    const Shape* s = scene.find(id);
    if (s == nullptr || !s->visible) return;
    openGroup(*s, out);
    if (s->kind != Shape::COMPOUND) {
        appendBody(*s, out);
        out += "</g>\n";
        return;
    }
    struct Open {
        const Shape* compound;
        std::list<Child>::const_iterator next;
    };
    std::vector<Open> open = {{s, s->children.begin()}};
    while (!open.empty()) {
        Open& innermost = open.back();
        if (innermost.next == innermost.compound->children.end()) {
            out += "</g>\n";
            open.pop_back();
            continue;
        }
        const Shape* child = (innermost.next++)->shape;
        if (!child->visible) continue;
        openGroup(*child, out);
        if (child->kind == Shape::COMPOUND) {
            open.push_back({child, child->children.begin()});
        } else {
            appendBody(*child, out);
            out += "</g>\n";
        }
    }
}

}  // namespace

std::string pictureOfShape(const Scene& scene, const std::string& id) {
    std::string out;
    appendPictureOfShape(scene, id, out);
    return out;
}

std::string pictureOfWindow(const Scene& scene, const Window& window, const Surround& around) {
    std::string out;
    drawPictureOfWindow(scene, window, around, out);
    return out;
}

void drawPictureOfWindow(const Scene& scene, const Window& window, const Surround& around, std::string& out) {
    bool surrounded = !around.drawing.empty();
    double width = surrounded ? around.width : window.width;
    double height = surrounded ? around.height : window.height;
    out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + numberText(width) + "\" height=\"" +
           numberText(height) + "\" viewBox=\"0 0 " + point(width, height) + "\">\n";
    out += "<title>" + xmlText(window.title) + "</title>\n";
    if (surrounded) {
        // The surround's ground, and the canvas as a viewport of its own,
        // which clips what lies off it as a window would.
        out += "<rect width=\"100%\" height=\"100%\" fill=\"#E4E4E4\"/>\n";
        out += "<svg x=\"" + numberText(around.canvasX) + "\" y=\"" + numberText(around.canvasY) +
               "\" width=\"" + numberText(window.width) + "\" height=\"" + numberText(window.height) +
               "\" viewBox=\"0 0 " + point(window.width, window.height) + "\">\n";
    }
    out += "<rect width=\"100%\" height=\"100%\" fill=\"#FFFFFF\"/>\n";
    for (const std::string& painted : window.painted) out += painted;
    appendPictureOfShape(scene, window.top, out);
    if (surrounded) {
        out += "</svg>\n";
        out += around.drawing;
    }
    out += "</svg>\n";
}

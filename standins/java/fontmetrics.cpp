/*
 * Turns a font description into a FontSpec and measures text with it, with no real font behind it.
 * parseFont splits the description at dashes: the first part is the family and each later part is
 * a style word or a size. textWidth adds a fixed advance, in thousandths of the size, for each
 * byte, then scales by the size, widens bold text and rounds up.
 */
#include "fontmetrics.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

bool equalsIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::string::size_type i = 0; i < a.size(); i++) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// Always gives at least one part: "" gives one empty part, "Dialog-BOLD-14" gives three, and two
// dashes in a row give an empty part between them.
std::vector<std::string> splitAtDashes(const std::string& text) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    while (true) {
        std::string::size_type dash = text.find('-', start);
        parts.push_back(text.substr(start, dash - start));
        if (dash == std::string::npos) return parts;
        start = dash + 1;
    }
}

// Takes the whole text as the number or nothing; zero, negative, NaN and sizes above 1000 are
// refused, and size is then left unchanged.
bool readSize(const std::string& text, double& size) {
    if (text.empty()) return false;
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    if (*end != '\0' || !(value > 0) || value > 1000) return false;
    size = value;
    return true;
}

bool isMonospacedFamily(const std::string& family) {
    return equalsIgnoringCase(family, "Monospaced") || equalsIgnoringCase(family, "Courier") ||
           equalsIgnoringCase(family, "Courier New") || equalsIgnoringCase(family, "DialogInput");
}

// Advance widths in thousandths of the font size, by character class.
double proportionalAdvance(unsigned char ch) {
    // Continuation bytes add nothing and a lead byte adds 600, so each multi-byte character counts
    // as one average-width character.
    if ((ch & 0xC0) == 0x80) return 0;  // continues a UTF-8 character
    if (ch >= 0x80) return 600;
    if (ch == ' ') return 280;
    if (std::string("ijl.,:;'!|`").find(static_cast<char>(ch)) != std::string::npos) return 240;
    if (std::string("frtI()[]{}/\\\"-").find(static_cast<char>(ch)) != std::string::npos) return 340;
    if (std::string("mwMW@%").find(static_cast<char>(ch)) != std::string::npos) return 860;
    if (ch >= 'A' && ch <= 'Z') return 680;
    if (ch >= '0' && ch <= '9') return 560;
    if (ch < ' ' || ch == 0x7F) return 0;
    return 520;
}

}  // namespace

FontSpec parseFont(const std::string& description) {
    FontSpec font;
    std::vector<std::string> parts = splitAtDashes(description);
    // An empty family, as in "-BOLD-14", keeps the default "Dialog".
    if (!parts[0].empty()) font.family = parts[0];
    for (std::vector<std::string>::size_type i = 1; i < parts.size(); i++) {
        const std::string& part = parts[i];
        if (equalsIgnoringCase(part, "BOLD")) {
            font.bold = true;
        } else if (equalsIgnoringCase(part, "ITALIC")) {
            font.italic = true;
        } else if (equalsIgnoringCase(part, "BOLDITALIC")) {
            font.bold = font.italic = true;
        } else {
            // A part that is neither a style nor a readable size is ignored; when several sizes
            // are readable, the last one wins.
            readSize(part, font.size);
        }
    }
    font.monospaced = isMonospacedFamily(font.family);
    return font;
}

// Dialog at 13 points gives an ascent of 12 and a descent of 4: a 16-pixel
// line, as a desktop's user-interface font has.
double fontAscent(const FontSpec& font) {
    return std::ceil(font.size * 0.9);
}

double fontDescent(const FontSpec& font) {
    return std::ceil(font.size * 0.25);
}

double textWidth(const FontSpec& font, const std::string& text) {
    double thousandths = 0;
    for (char ch : text) {
        unsigned char byte = static_cast<unsigned char>(ch);
        if (font.monospaced) {
            thousandths += ((byte & 0xC0) == 0x80 || byte < ' ') ? 0 : 600;
        } else {
            thousandths += proportionalAdvance(byte);
        }
    }
    // "Hi" in Dialog at 12 gives 680 + 240 = 920 thousandths, so 11.04 pixels, which rounds up to
    // 12.
    double width = thousandths * font.size / 1000;
    // Bold widens before rounding: 11.04 × 1.08 = 11.92, still 12.
    if (font.bold) width *= 1.08;
    return std::ceil(width);
}

// Text measurements for labels. The stand-in has no fonts, so it measures
// text with fixed proportions of the font size: plausible for the families
// a program names, and always the same for the same text and font, so that
// a label's bounds agree with the picture the stand-in draws.
#ifndef CORVANTH_STANDIN_FONTMETRICS_H
#define CORVANTH_STANDIN_FONTMETRICS_H

#include <string>

// A font description "Family-size" or "Family-STYLE-size", as labels and
// the console name fonts. A part that is missing or unreadable keeps the
// default: family "Dialog", plain, size 12.
struct FontSpec {
    std::string family = "Dialog";
    bool bold = false;
    bool italic = false;
    double size = 12;
    bool monospaced = false;
};

FontSpec parseFont(const std::string& description);

// Ascent and descent in whole pixels; the height of a line is their sum.
double fontAscent(const FontSpec& font);
double fontDescent(const FontSpec& font);

// The advance width of the text, in whole pixels. Bytes are measured one
// by one; a UTF-8 continuation byte adds nothing.
double textWidth(const FontSpec& font, const std::string& text);

#endif

#include "numbertext.h"

#include <charconv>
#include <cmath>

std::string numberText(double value) {
    if (!std::isfinite(value)) return "0";
    char text[32];
    // As "%.6g" writes it in the C locale, whatever locale the process has,
    // and without a locale lookup: pictures of many objects write many
    // numbers.
    std::to_chars_result written =
        std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
    return std::string(text, written.ptr);
}

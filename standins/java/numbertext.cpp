#include "numbertext.h"

#include <charconv>
#include <cmath>

#include "text.h"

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

bool typedWholeNumber(const std::string& typed, long long& value) {
    const std::string text = withoutBlanksAround(typed);
    std::string::size_type digits = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    if (text.size() == digits || text.find_first_not_of("0123456789", digits) != std::string::npos) {
        return false;
    }
    std::string::size_type significant = text.find_first_not_of('0', digits);
    if (significant != std::string::npos && text.size() - significant > 18) return false;
    value = std::stoll(text);
    return true;
}

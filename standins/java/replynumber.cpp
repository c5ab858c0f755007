/*
 * Formats numbers with %.6g and writes NaN and infinities as 0.
 */
#include "replynumber.h"

#include <cmath>
#include <cstdio>

std::string replyNumber(double value) {
    if (!std::isfinite(value)) return "0";
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

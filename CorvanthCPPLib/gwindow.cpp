#include "gwindow.h"

#include <cstdint>
#include <iomanip>
#include <locale>
#include <sstream>

#include "error.h"
#include "map.h"
#include "platform.h"
#include "private/charclass.h"
#include "strlib.h"

static constexpr PlatformHandle pp{};

// The color names in canonical form with their ARGB values. It stays empty
// until the first name lookup fills it, so programs that use only "#"
// colors never build it.
static Map<std::string, int> colorTable;

GWindow::GWindow(GWindowData* data) : windowData(data) {}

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

void exitGraphics() {
    pp->exitGraphics();
}

// ---- Colors ----

static void initColorTable() {
    static const struct {
        const char* name;
        std::uint32_t argb;
    } COLORS[] = {
        {"black", 0xFF000000},   {"darkgray", 0xFF595959}, {"gray", 0xFF999999},
        {"lightgray", 0xFFBFBFBF}, {"white", 0xFFFFFFFF},  {"red", 0xFFFF0000},
        {"yellow", 0xFFFFFF00},  {"green", 0xFF00FF00},    {"cyan", 0xFF00FFFF},
        {"blue", 0xFF0000FF},    {"magenta", 0xFFFF00FF},  {"orange", 0xFFFFC800},
        {"pink", 0xFFFFAFAF},
    };
    for (const auto& color : COLORS) colorTable[color.name] = static_cast<int>(color.argb);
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
    if (colorTable.size() == 0) initColorTable();
    if (!colorTable.containsKey(name)) error("convertColorToRGB: Undefined color - " + colorName);
    return colorTable[name];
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

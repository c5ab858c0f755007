// A program whose own static initialisers look colour names up and build
// colour texts. Its object file comes before the library in the link, so
// they run before any of the library's own. Main writes what they got, one
// line each, as "#" and eight hexadecimal digits.
#include <iomanip>
#include <iostream>
#include <string>

#include "gwindow.h"

namespace {

const int red = convertColorToRGB("RED");
const int darkGray = convertColorToRGB("Dark_Gray");
const std::string pink = convertRGBToColor(convertColorToRGB("pink"));

}  // namespace

int Main() {
    std::cout << std::hex << std::uppercase << std::setfill('0');
    std::cout << "red " << std::setw(8) << static_cast<unsigned>(red) << "\n";
    std::cout << "darkgray " << std::setw(8) << static_cast<unsigned>(darkGray) << "\n";
    std::cout << "pink " << pink << "\n";
    return 0;
}

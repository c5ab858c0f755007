/*
 * Keeps, per window, the objects placed in each of the five regions and each region's alignment,
 * plus a map from each placed object to its window. add always goes through forget first, so an
 * object sits in at most one region of one window. remove and forget use that map to find the
 * object's window. Queries on an unknown window give false, an empty list or middle alignment, and
 * create no entry.
 */
#include "regions.h"

#include <algorithm>

#include "text.h"

namespace {

// Matches against NAMES by index, so the enum's order must follow NAMES: "west" upper-cases to
// "WEST" at index 2, giving WEST.
bool sideNamed(const std::string& name, Regions::Side& side) {
    std::string upper = upperCase(name);
    for (int at = 0; at < Regions::SIDES; at++) {
        if (upper == Regions::NAMES[at]) {
            side = static_cast<Regions::Side>(at);
            return true;
        }
    }
    return false;
}

bool alignmentNamed(const std::string& name, Regions::Alignment& alignment) {
    std::string upper = upperCase(name);
    if (upper == "LEFT" || upper == "TOP") {
        alignment = Regions::START;
    } else if (upper == "CENTER" || upper == "MIDDLE") {
        alignment = Regions::MIDDLE;
    } else if (upper == "RIGHT" || upper == "BOTTOM") {
        alignment = Regions::END;
    } else {
        return false;
    }
    return true;
}

}  // namespace

bool Regions::add(const std::string& window, const std::string& object, const std::string& region) {
    Side side;
    if (!sideNamed(region, side)) return false;
    // Re-adding an object to the region it is already in moves it to the end instead of listing it
    // twice.
    forget(object);
    windows[window].objects[side].push_back(object);
    windowOf[object] = window;
    return true;
}

void Regions::remove(const std::string& window, const std::string& object) {
    auto placed = windowOf.find(object);
    // An object placed in a different window stays where it is.
    if (placed != windowOf.end() && placed->second == window) forget(object);
}

bool Regions::setAlignment(const std::string& window, const std::string& region, const std::string& align) {
    Side side;
    Alignment alignment;
    if (!sideNamed(region, side)) return false;
    // An unknown alignment word still gives true, because the region name was valid.
    if (alignmentNamed(align, alignment)) windows[window].alignments[side] = alignment;
    return true;
}

void Regions::forget(const std::string& object) {
    auto placed = windowOf.find(object);
    if (placed == windowOf.end()) return;
    // The map records only the window, not the side, so all five regions are scanned.
    for (std::vector<std::string>& region : windows[placed->second].objects) {
        region.erase(std::remove(region.begin(), region.end(), object), region.end());
    }
    windowOf.erase(placed);
}

bool Regions::holdsAny(const std::string& window) const {
    auto found = windows.find(window);
    if (found == windows.end()) return false;
    for (const std::vector<std::string>& region : found->second.objects) {
        if (!region.empty()) return true;
    }
    return false;
}

const std::vector<std::string>& Regions::objects(const std::string& window, Side side) const {
    // A static empty list lets an unknown window still be answered by reference.
    static const std::vector<std::string> none;
    auto found = windows.find(window);
    return found == windows.end() ? none : found->second.objects[side];
}

Regions::Alignment Regions::alignment(const std::string& window, Side side) const {
    auto found = windows.find(window);
    return found == windows.end() ? MIDDLE : found->second.alignments[side];
}

// What each window's control regions hold: the labels and controls that the
// program placed around its canvas, in the order it placed them, and how
// each region aligns them. The pictures draw them as bands (bands.h).
#ifndef CORVANTH_STANDIN_REGIONS_H
#define CORVANTH_STANDIN_REGIONS_H

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

class Regions {
public:
    // The five regions of a window, named as the program names them, with
    // their ASCII letters in any case (upperCase): "NORTH", "SOUTH", "WEST",
    // "EAST" and "CENTER".
    enum Side { NORTH, SOUTH, WEST, EAST, CENTER, SIDES };
    static constexpr const char* NAMES[SIDES] = {"NORTH", "SOUTH", "WEST", "EAST", "CENTER"};

    // Where a region puts its row or column of objects: at its start (left
    // or top), in its middle, or at its end (right or bottom).
    enum Alignment { START, MIDDLE, END };

    // Places the object last in the region; an object already placed in a
    // region of any window leaves it first. A region name that is none of
    // the five changes nothing and gives false.
    bool add(const std::string& window, const std::string& object, const std::string& region);

    // Takes the object out of whichever region of the window holds it, the
    // named one or another.
    void remove(const std::string& window, const std::string& object);

    // "LEFT" or "TOP" aligns the region at its start, "CENTER" or "MIDDLE"
    // in its middle, "RIGHT" or "BOTTOM" at its end, in any case; anything
    // else is ignored. A region is aligned in its middle until the program
    // says otherwise. A region name that is none of the five changes nothing
    // and gives false.
    bool setAlignment(const std::string& window, const std::string& region, const std::string& align);

    // A deleted object leaves the region that holds it.
    void forget(const std::string& object);

    // True when a region of the window holds an object.
    bool holdsAny(const std::string& window) const;

    // The objects of the window's region, in the order placed.
    const std::vector<std::string>& objects(const std::string& window, Side side) const;

    Alignment alignment(const std::string& window, Side side) const;

private:
    struct OfWindow {
        std::vector<std::string> objects[SIDES];
        Alignment alignments[SIDES] = {MIDDLE, MIDDLE, MIDDLE, MIDDLE, MIDDLE};
    };

    std::map<std::string, OfWindow> windows;
    std::unordered_map<std::string, std::string> windowOf;  // each placed object's window
};

#endif

// A window's control regions as a person sees them in its picture: bands
// around the canvas, NORTH above it and SOUTH below it across the whole
// picture, WEST and EAST to its left and right, each holding its labels and
// controls in the order placed, and CENTER's row drawn over the middle of
// the canvas. Rows and columns keep 5 pixels between their objects and
// around them, and sit where the region's alignment puts them. Each
// control takes the room that its size query answers, a label the room it
// was measured to take, and each is drawn plainly with what it holds: a
// button as a box with its caption, a check box as a box with its tick and
// caption, a slider as a track with its knob at its value, a text field
// with its text, a chooser with its selected item, a text area with its
// lines, a label with its text. README.md: "Pictures".
#ifndef CORVANTH_STANDIN_BANDS_H
#define CORVANTH_STANDIN_BANDS_H

#include <string>

#include "interactors.h"
#include "picture.h"
#include "regions.h"
#include "scene.h"

// What surrounds the window's canvas; nothing to draw when none of its
// regions holds a label or control.
Surround bandsAround(const Scene& scene, const Interactors& controls, const Regions& regions,
                     const std::string& window, double canvasWidth, double canvasHeight);

#endif

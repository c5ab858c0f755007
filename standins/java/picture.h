// Pictures of the scene as SVG: what a window shows, for a Linux user to
// open in a web browser (README.md: "Pictures" says which viewers draw
// labels as the program measured them).
#ifndef CORVANTH_STANDIN_PICTURE_H
#define CORVANTH_STANDIN_PICTURE_H

#include <string>

#include "scene.h"

// The object and everything in it as it looks now, placed in its parent's
// coordinates; "" for an invisible or unknown object.
std::string pictureOfShape(const Scene& scene, const std::string& id);

// What a window shows around its canvas: the size of the whole picture,
// where the canvas lies in it, and what is drawn there after the canvas,
// in the picture's coordinates. With nothing to draw, the picture is the
// canvas alone.
struct Surround {
    double width = 0;
    double height = 0;
    double canvasX = 0;
    double canvasY = 0;
    std::string drawing;
};

// A whole SVG document of the window: a white canvas of its size, what was
// painted on it, then the objects of its top compound from back to front,
// clipped to the canvas when something surrounds it.
std::string pictureOfWindow(const Scene& scene, const Window& window, const Surround& around = {});

// The same document in out, which it replaces. The room out has is kept:
// a text kept from one picture to the next takes a large picture again
// without growing, so that a large image's text is copied into it once.
void drawPictureOfWindow(const Scene& scene, const Window& window, const Surround& around, std::string& out);

// Text for XML and HTML, in content and attributes alike: the five special
// characters as entities, control characters and bytes that are not UTF-8
// as the replacement character.
std::string xmlText(const std::string& text);

// A color as the program gave it (a name in any case with blanks and
// underscores anywhere, or "#" and hexadecimal digits, eight of them with
// the alpha first) as an SVG color and its opacity. "" and anything that
// is no color give black.
std::string svgColor(const std::string& color, double& opacity);

#endif

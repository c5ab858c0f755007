// Platform: buffered-image, option-pane dialog and text-area commands.
#include "platform.h"
#include "private/commandline.h"
#include "private/idtables.h"

using namespace corvanth_detail;

// An image the back end never heard of leaves no entry behind: when a size
// is refused or the line cannot go out, the id leaves sourceTable again.
void Platform::gbufferedimage_constructor(GObject* gobj, double x, double y, double width, double height,
                                          int rgb) {
    // The whole chain, the send included, sits inside the try, so that a throw from any of its
    // steps after newSourceId has made the entry reaches the cleanup below.
    try {
        CommandLine("GBufferedImage.create")
            .newSourceId(gobj)
            .truncated(x)
            .truncated(y)
            .truncated(width)
            .truncated(height)
            .integer(rgb)
            .send();
    } catch (...) {
        // The entry is found by idText of the same object, and the bare throw then passes the
        // original exception on to the caller unchanged.
        sourceTable().remove(idText(gobj));
        throw;
    }
}

// Names the image with id, not newSourceId, so it expects an image made earlier by
// gbufferedimage_constructor.
void Platform::gbufferedimage_fill(GObject* gobj, int rgb) {
    CommandLine("GBufferedImage.fill").id(gobj).integer(rgb).send();
}

// Sends the same x, y, width, height and colour fields as the constructor, in the same order and
// through the same truncated step.
void Platform::gbufferedimage_fillRegion(GObject* gobj, double x, double y, double width, double height,
                                         int rgb) {
    CommandLine("GBufferedImage.fillRegion")
        .id(gobj)
        .truncated(x)
        .truncated(y)
        .truncated(width)
        .truncated(height)
        .integer(rgb)
        .send();
}

// Rather than send, this chain ends in stringValue, so the back end's reply to the load comes back
// to the caller as text.
std::string Platform::gbufferedimage_load(GObject* gobj, const std::string& filename) {
    return CommandLine("GBufferedImage.load").id(gobj).text(filename).stringValue();
}

void Platform::gbufferedimage_resize(GObject* gobj, double width, double height, bool retain) {
    CommandLine("GBufferedImage.resize").id(gobj).truncated(width).truncated(height).boolean(retain).send();
}

void Platform::gbufferedimage_save(const GObject* gobj, const std::string& filename) {
    CommandLine("GBufferedImage.save").id(gobj).text(filename).status();
}

// Both images go by id, gobj first, then the two integers in the order given.
std::string Platform::gbufferedimage_scale(const GObject* gobj, GObject* other, int first, int second) {
    return CommandLine("GBufferedImage.scale")
        .id(gobj)
        .id(other)
        .integer(first)
        .integer(second)
        .stringValue();
}

void Platform::gbufferedimage_setRGB(GObject* gobj, double x, double y, int rgb) {
    CommandLine("GBufferedImage.setRGB").id(gobj).truncated(x).truncated(y).integer(rgb).send();
}

// Fields here are split by bareComma, unlike in the image commands; the parent goes last, and the
// back end's reply comes back as an int.
int Platform::goptionpane_showConfirmDialog(std::string message, std::string title, int type,
                                            GWindow* parent) {
    return CommandLine("GOptionPane.showConfirmDialog")
        .text(message)
        .bareComma()
        .text(title)
        .bareComma()
        .integer(type)
        .bareComma()
        .parent(parent)
        .intValue();
}

std::string Platform::goptionpane_showInputDialog(std::string message, std::string title, GWindow* parent) {
    return CommandLine("GOptionPane.showInputDialog")
        .text(message)
        .bareComma()
        .text(title)
        .bareComma()
        .parent(parent)
        .stringValue();
}

// Built like the confirm dialog; a reply is still read with stringValue, and its text is dropped
// because the method returns nothing.
void Platform::goptionpane_showMessageDialog(std::string message, std::string title, int type,
                                             GWindow* parent) {
    CommandLine("GOptionPane.showMessageDialog")
        .text(message)
        .bareComma()
        .text(title)
        .bareComma()
        .integer(type)
        .bareComma()
        .parent(parent)
        .stringValue();
}

// The option list goes through options() as one field, between the title and the initially
// selected text.
int Platform::goptionpane_showOptionDialog(std::string message, std::string title,
                                           const Vector<std::string>& options, std::string initiallySelected,
                                           GWindow* parent) {
    return CommandLine("GOptionPane.showOptionDialog")
        .text(message)
        .bareComma()
        .text(title)
        .bareComma()
        .options(options)
        .bareComma()
        .text(initiallySelected)
        .bareComma()
        .parent(parent)
        .intValue();
}

// Unlike the image and interactor create commands, this one names gobj with id rather than
// newSourceId, and it sends width and height through real, not truncated.
void Platform::gtextarea_create(GObject* gobj, double width, double height) {
    CommandLine("GTextArea.create").id(gobj).real(width).real(height).send();
}

void Platform::gtextarea_setText(GObject* gobj, std::string text) {
    CommandLine("GTextArea.setText").id(gobj).text(text).send();
}

// The question step comes before stringValue, as in the interactors' getters; load and scale read
// a reply without it.
std::string Platform::gtextarea_getText(const GObject* gobj) {
    return CommandLine("GTextArea.getText").id(gobj).question().stringValue();
}

void Platform::gtextarea_setFont(GObject* gobj, std::string font) {
    CommandLine("GTextArea.setFont").id(gobj).text(font).send();
}

void Platform::gtextarea_setEditable(GObject* gobj, bool isEditable) {
    CommandLine("GTextArea.setEditable").id(gobj).boolean(isEditable).send();
}

void Platform::gtextarea_setBackgroundColor(GObject* gobj, std::string color) {
    CommandLine("GTextArea.setBackgroundColor").id(gobj).text(color).send();
}

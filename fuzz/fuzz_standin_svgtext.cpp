// The stand-in back end's pictures on any text a program can send: a
// label's text, a window's title, a font and a colour. Whatever the bytes,
// the picture is well-formed XML text: UTF-8 of characters that XML allows,
// markup only where the stand-in wrote it, and the label's text and the
// title each in their one element.
//
// The input's first line is the label's text; the rest is the title, the
// font and the colour.
#include <cstddef>
#include <cstdint>
#include <string>

#include "oracle.h"
#include "picture.h"
#include "scene.h"

namespace {

// The length of the UTF-8 sequence of an XML character at text[at], or 0.
std::size_t xmlCharacterAt(const std::string& text, std::size_t at) {
    unsigned char first = static_cast<unsigned char>(text[at]);
    if (first < 0x80) return first >= 0x20 || first == '\t' || first == '\n' || first == '\r' ? 1 : 0;
    std::size_t length = first >= 0xC2 && first <= 0xDF   ? 2
                         : first >= 0xE0 && first <= 0xEF ? 3
                         : first >= 0xF0 && first <= 0xF4 ? 4
                                                          : 0;
    if (length == 0 || at + length > text.size()) return 0;
    uint32_t value = first & (0x7F >> length);
    for (std::size_t k = 1; k < length; k++) {
        unsigned char next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xC0) != 0x80) return 0;
        value = value << 6 | (next & 0x3F);
    }
    uint32_t shortest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    bool allowed = value >= shortest && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF) &&
                   value != 0xFFFE && value != 0xFFFF;
    return allowed ? length : 0;
}

std::size_t countOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) count++;
    return count;
}

// The content of the one element that begins with open, which must hold
// no markup but the five entities.
void checkContent(const std::string& svg, const std::string& open, const std::string& close) {
    std::size_t start = svg.find(open);
    require(start != std::string::npos && countOf(svg, open) == 1, "the element is there once", svg);
    start = svg.find('>', start) + 1;
    std::size_t end = svg.find(close, start);
    require(end != std::string::npos && countOf(svg, close) == 1, "the element is closed once", svg);
    std::string content = svg.substr(start, end - start);
    require(content.find('<') == std::string::npos && content.find('>') == std::string::npos,
            "a text holds no markup", content);
    for (std::size_t at = content.find('&'); at != std::string::npos; at = content.find('&', at + 1)) {
        bool entity = false;
        for (const char* name : {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"}) {
            entity = entity || content.compare(at, std::string(name).size(), name) == 0;
        }
        require(entity, "an ampersand begins an entity", content);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    std::size_t split = input.find('\n');
    std::string text = input.substr(0, split);
    std::string rest = split == std::string::npos ? "" : input.substr(split + 1);

    Scene scene;
    scene.createCompound("top");
    scene.createWindow("w", 100, 50, "top");
    scene.setWindowTitle("w", rest);
    scene.createLabel("label", text);
    scene.setFont("label", rest);
    scene.setColor("label", rest);
    scene.add("top", "label");
    std::string svg = pictureOfWindow(scene, *scene.window("w"));

    for (std::size_t at = 0; at < svg.size();) {
        std::size_t length = xmlCharacterAt(svg, at);
        require(length > 0, "a picture is UTF-8 of characters that XML allows", svg.substr(at, 8));
        at += length;
    }
    checkContent(svg, "<text ", "</text>");
    checkContent(svg, "<title", "</title>");
    return 0;
}

// Command lines from the library's one command writer, read by the stand-in
// back end's checker: whatever the values, every line that the writer makes
// passes the row of its command, and the stand-in decodes from it exactly
// the values that were written: texts byte for byte, ints as they were,
// reals as the writer's six significant digits give them, lists in order,
// and a dialog's parent as the window or none.
//
// The input is a stream of values: each command takes a byte that picks it,
// then the bytes of its operands (a text is a length byte and its bytes, a
// real eight bytes, an int four).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "error.h"
#include "gwindow.h"
#include "oracle.h"
#include "private/commandline.h"
#include "private/idtables.h"
#include "protocol.h"
#include "standin_session.h"
#include "vector.h"

namespace {

using corvanth_detail::CommandLine;
using corvanth_detail::idText;
using corvanth_detail::realText;

class Values {
public:
    Values(const uint8_t* data, size_t size) : at(data), end(data + size) {}

    bool more() const { return at < end; }
    uint8_t byte() { return at < end ? *at++ : 0; }

    template <typename T>
    T number() {
        unsigned char bytes[sizeof(T)] = {};
        for (unsigned char& b : bytes) b = byte();
        T value;
        std::memcpy(&value, bytes, sizeof value);
        return value;
    }

    std::string text() {
        std::size_t length = byte();
        std::string out;
        while (out.size() < length && at < end) out += static_cast<char>(byte());
        return out;
    }

private:
    const uint8_t* at;
    const uint8_t* end;
};

// A shape and a window whose ids the stand-in has seen made.
struct Known {
    int objectStorage = 0;
    GObject* object = reinterpret_cast<GObject*>(&objectStorage);
    GWindowData windowData;
    GWindow window{&windowData};
};

// Checks the line against the stand-in's table and returns what it decoded.
Call decoded(const std::string& line) {
    Call call;
    std::string problem;
    const Row* row = checkCommand(line, call, problem);
    require(row != nullptr, "a line the library writes passes its row", line + " -> " + problem);
    noteIds(*row, call);
    return call;
}

void expectText(const Call& call, std::size_t index, const std::string& value) {
    require(call.text(index) == value, "a text is decoded byte for byte", call.line);
}

void expectReal(const Call& call, std::size_t index, double value) {
    require(call.text(index) == realText(value), "a real is read as the writer wrote it", call.line);
    double read = call.real(index);
    require(realText(read) == realText(value), "a real's text reads back as the same number", call.line);
}

void expectInt(const Call& call, std::size_t index, int value) {
    require(call.integer(index) == value, "an int is decoded as it was", call.line);
}

void oneCommand(Values& values, Known& known) {
    switch (values.byte() % 7) {
    case 0: {
        std::string label = values.text();
        expectText(decoded(CommandLine("GLabel.setLabel").id(known.object).text(label).str()), 1, label);
        break;
    }
    case 1: {
        double x = values.number<double>();
        double y = values.number<double>();
        Call call = decoded(CommandLine("GObject.setLocation").id(known.object).real(x).real(y).str());
        expectReal(call, 1, x);
        expectReal(call, 2, y);
        break;
    }
    case 2: {
        std::string text = values.text();
        bool flag = values.byte() % 2 == 1;
        Call call = decoded(CommandLine("JBEConsole.print").text(text).bareComma().boolean(flag).str());
        expectText(call, 0, text);
        require(call.flag(1) == flag, "a flag is decoded as it was", call.line);
        break;
    }
    case 3: {
        std::string message = values.text();
        std::string title = values.text();
        Vector<std::string> options;
        for (int count = values.byte() % 4; count > 0; count--) options.add(values.text());
        std::string initial = values.text();
        bool withParent = values.byte() % 2 == 1;
        Call call = decoded(CommandLine("GOptionPane.showOptionDialog")
                                .text(message)
                                .bareComma()
                                .text(title)
                                .bareComma()
                                .options(options)
                                .bareComma()
                                .text(initial)
                                .bareComma()
                                .parent(withParent ? &known.window : nullptr)
                                .str());
        expectText(call, 0, message);
        expectText(call, 1, title);
        require(call.list(2).size() == static_cast<std::size_t>(options.size()), "a list keeps its length",
                call.line);
        for (int i = 0; i < options.size(); i++) {
            require(call.list(2)[i] == options[i], "a list keeps its items", call.line);
        }
        expectText(call, 3, initial);
        require(call.id(4) == (withParent ? idText(&known.windowData) : ""), "a parent is the window or none",
                call.line);
        break;
    }
    case 4: {
        int rgb = values.number<int>();
        double sizes[4];
        for (double& size : sizes) size = values.number<double>();
        std::string line;
        try {
            CommandLine command("GBufferedImage.fillRegion");
            command.id(known.object);
            for (double size : sizes) command.truncated(size);
            line = command.integer(rgb).str();
        } catch (const ErrorException&) {
            return;  // a real that an int can't hold is never sent
        }
        Call call = decoded(line);
        for (int i = 0; i < 4; i++) expectInt(call, 1 + i, static_cast<int>(sizes[i]));
        expectInt(call, 5, rgb);
        break;
    }
    case 5: {
        int values3[3] = {values.number<int>(), values.number<int>(), values.number<int>()};
        Call call = decoded(CommandLine("GSlider.create")
                                .id(known.object)
                                .integer(values3[0])
                                .integer(values3[1])
                                .integer(values3[2])
                                .str());
        for (int i = 0; i < 3; i++) expectInt(call, 1 + i, values3[i]);
        break;
    }
    default: {
        std::string name = values.text();
        expectText(decoded(CommandLine("GImage.create").id(known.object).text(name).str()), 1, name);
        break;
    }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    startStandInSession();
    static Known known;
    decoded(CommandLine("GRect.create").id(known.object).real(1).real(1).str());
    decoded(CommandLine("GWindow.create").id(known.window).real(10).real(10).id(known.object).str());
    Values values(data, size);
    while (values.more()) oneCommand(values, known);
    return 0;
}

// How every command line to the back end is built and answered: the id that
// names an object, the text of a number, the line itself and the reply it
// reads. A line is the head (class, dot, operation) and "(", the operands in
// parameter order separated by a comma and a blank, and ")"; putPipe adds
// the line end. Each Platform command is one chained expression that names
// the kind of every operand and ends in the reply it reads:
//
//     CommandLine("GObject.setLocation").id(gobj).real(x).real(y).send();
//     return CommandLine("GObject.getBounds").id(gobj).rectangleValue("getBounds");
#ifndef CORVANTH_PRIVATE_COMMANDLINE_H
#define CORVANTH_PRIVATE_COMMANDLINE_H

#include <string>

#include "gtypes.h"
#include "vector.h"

class GObject;
class GTimer;
class GWindow;
class Sound;
struct GTimerData;
struct GWindowData;

namespace corvanth_detail {

// A double as command operands and event texts show it: at most six
// significant digits, exponent form with a lower-case "e" below 1e-4 or from
// 1e6 on, "nan", "inf" and "-inf" for the values that are not finite. The
// same in every locale.
std::string realText(double value);

class CommandBatch;

class CommandLine {
public:
    // head is the class and operation, such as "GWindow.close".
    explicit CommandLine(const char* head);

    // Each line is built once, from its head: the command check
    // (scripts/check-commands.py) finds every head at these constructions.
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;

    // ---- Operands, each written by its kind ----

    // An id between double quotes. The overloads are the only things that
    // have ids; a null object gives "0x0".
    CommandLine& id(const GObject* object);
    CommandLine& id(const Sound* sound);
    CommandLine& id(const GWindow& window);
    CommandLine& id(const GTimer& timer);

    // The id of an object being created, entered into the id table that
    // events resolve it through (windowTable, timerTable, sourceTable) now,
    // before the line can go out, so that an event arriving while the reply
    // is awaited already finds it. An existing entry gets the new object.
    CommandLine& newId(const GWindow& window);
    CommandLine& newId(const GTimer& timer);
    CommandLine& newSourceId(GObject* object);

    // The id of a window or timer being deleted, taken out of its table now;
    // an id that is not there is ignored.
    CommandLine& droppedId(const GWindow& window);
    CommandLine& droppedId(const GTimer& timer);

    // A double by realText.
    CommandLine& real(double value);

    // A double with its fraction dropped (toward zero), written as an int.
    // Raises "<head>: <value> is outside the range of int" for NaN and for a
    // value whose whole part an int can't hold; nothing is sent then.
    CommandLine& truncated(double value);

    // An int in decimal.
    CommandLine& integer(int value);

    // The word true or false.
    CommandLine& boolean(bool value);

    // A string in the quoted-string format, quotes always written.
    CommandLine& text(const std::string& value);

    // "{", the options as texts separated by ", ", "}".
    CommandLine& options(const Vector<std::string>& values);

    // A dialog's parent: the window's id, or "" when there is none.
    CommandLine& parent(const GWindow* window);

    // The next operand follows a bare comma instead of a comma and a blank,
    // as the console's print command and the dialogs want.
    CommandLine& bareComma();

    // The line is a question: it asks the back end for an answer and changes
    // nothing that the back end shows (a size, a text, a hit test), so a
    // back end that fails before it answers leaves nothing of it unshown at
    // the program's end; the read of the answer raises instead. Goes before
    // the reader of the answer.
    CommandLine& question();

    // ---- Sending, and the reply read ----

    // The finished line, closing parenthesis included.
    std::string str() const;

    // Appends the finished line to a batch of commands that cross the link
    // together.
    void appendTo(CommandBatch& batch) const;

    // No reply: writes the line with putPipe and returns.
    void send();

    // No reply, for the console window's output and settings: once the back
    // end has gone, the line is lost instead of raising.
    void sendToConsole();

    // No reply and no failure, for destructors and the way out: the line is
    // lost in plain mode, once the back end has gone, and on any failure.
    void sendQuietly() noexcept;

    // Sends, then waits for the status: raises the reply text as the message
    // unless it is exactly "ok".
    void status();

    // Sends, then waits for the value reply (acknowledgements passed over)
    // and converts it: by stringToReal, by stringToInteger, true exactly for
    // "true", or the text itself. The conversions raise their own errors.
    double realValue();
    int intValue();
    bool boolValue();
    std::string stringValue();

    // Sends, then decodes a "GRectangle(x, y, width, height)" reply. The
    // reply must begin "GRectangle(", else raises operation and ": unexpected
    // result: " and the reply; a malformed rest raises the decoder's error.
    GRectangle rectangleValue(const char* operation);

    // Sends, then decodes a "GDimension(width, height)" reply; a malformed
    // one raises the decoder's error. With operation, the reply must first
    // begin "GDimension(", else raises operation and ": unexpected result: "
    // and the reply.
    GDimension dimensionValue();
    GDimension dimensionValue(const char* operation);

private:
    std::string line;
    std::string::size_type headLength;
    bool firstOperand = true;
    bool bare = false;
    bool asking = false;

    void separate();
    std::string& finished();
    void appendId(const void* address);
    std::string reply();
};

// Command lines that cross the link in one write: the print and line-end
// commands of one flush of console output. Lines join it only through
// CommandLine::appendTo, so it holds nothing but encoded lines.
class CommandBatch {
public:
    bool empty() const { return lines.empty(); }
    void clear() { lines.clear(); }
    CommandBatch& operator+=(const CommandBatch& more);

    // Sends every line, in one write; as CommandLine::sendToConsole, once the
    // back end has gone they are lost instead of raising.
    void sendToConsole() const;

private:
    friend class CommandLine;
    std::string lines;
};

}  // namespace corvanth_detail

#endif

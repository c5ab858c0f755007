/*
 * Builds one text command per call chain: the constructor writes the head and an opening
 * parenthesis, each operand method adds one comma-separated operand, and a terminal method closes
 * the parenthesis and hands the line to the pipe functions or a CommandBatch. Operands are quoted
 * ids made from addresses, reals with six significant digits, ints, true or false, quoted strings
 * and braced lists of strings. newId, newSourceId and droppedId also record or drop that id in the
 * window, timer or source table before writing it. question() routes the line through
 * putPipeQuestion, and the value methods parse the text that getResult answers.
 */
#include "private/commandline.h"

#include <charconv>
#include <cmath>

#include "error.h"
#include "gtimer.h"
#include "gwindow.h"
#include "private/idtables.h"
#include "private/link.h"
#include "private/quotedstring.h"
#include "private/replies.h"
#include "strlib.h"

namespace corvanth_detail {

namespace {

// Numbers are written with to_chars, which is the same in every locale and
// builds no stream per operand; the reals are those of printf's "%.6g".
void appendReal(std::string& out, double value) {
    // A NaN's sign bit would show as "-nan"; a NaN has no sign worth showing.
    if (std::isnan(value)) {
        out += "nan";
        return;
    }
    char digits[32];
    // Six significant digits in general format: 0.1 gives "0.1", 100000 gives "100000", and
    // 1234567 gives "1.23457e+06"; the longest result, such as "-1.23457e+308", is 13 characters,
    // well inside the 32-byte buffer.
    auto end = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 6).ptr;
    out.append(digits, end);
}

void appendInteger(std::string& out, int value) {
    // Sixteen bytes hold the longest int, "-2147483648", which is 11 characters.
    char digits[16];
    auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

void requirePrefix(const std::string& reply, const std::string& prefix, const char* operation) {
    if (!startsWith(reply, prefix)) error(std::string(operation) + ": unexpected result: " + reply);
}

}  // namespace

std::string realText(double value) {
    std::string text;
    appendReal(text, value);
    return text;
}

// Room for a usual line and its line end, so that building and sending it
// allocates once.
CommandLine::CommandLine(const char* head) {
    line.reserve(96);
    line += head;
    // headLength marks where the command name ends, so truncated's error can quote only the name
    // and not the operands.
    headLength = line.size();
    line += '(';
}

void CommandLine::separate() {
    // No separator before the first operand; after bareComma the next one gets a bare ",",
    // otherwise ", ". bare is reset after one operand, so .real(1).bareComma().real(2).real(3)
    // writes "(1,2, 3".
    if (!firstOperand) line += bare ? "," : ", ";
    firstOperand = false;
    bare = false;
}

void CommandLine::appendId(const void* address) {
    separate();
    line += '"';
    appendIdText(line, address);
    line += '"';
}

CommandLine& CommandLine::id(const GObject* object) {
    appendId(object);
    return *this;
}

CommandLine& CommandLine::id(const Sound* sound) {
    appendId(sound);
    return *this;
}

CommandLine& CommandLine::id(const GWindow& window) {
    appendId(window.windowData);
    return *this;
}

CommandLine& CommandLine::id(const GTimer& timer) {
    appendId(timer.timerData);
    return *this;
}

CommandLine& CommandLine::newId(const GWindow& window) {
    // The table key is the same idText that appears on the line, and it is recorded before the
    // line is sent.
    windowTable().put(idText(window.windowData), window.windowData);
    return id(window);
}

CommandLine& CommandLine::newId(const GTimer& timer) {
    timerTable().put(idText(timer.timerData), timer.timerData);
    return id(timer);
}

CommandLine& CommandLine::newSourceId(GObject* object) {
    sourceTable().put(idText(object), object);
    return id(object);
}

CommandLine& CommandLine::droppedId(const GWindow& window) {
    windowTable().remove(idText(window.windowData));
    return id(window);
}

CommandLine& CommandLine::droppedId(const GTimer& timer) {
    timerTable().remove(idText(timer.timerData));
    return id(timer);
}

CommandLine& CommandLine::real(double value) {
    separate();
    appendReal(line, value);
    return *this;
}

CommandLine& CommandLine::truncated(double value) {
    // Both bounds are exact doubles; every value strictly between them has
    // a whole part that an int holds, and NaN fails both comparisons.
    const double below = -2147483649.0;
    const double above = 2147483648.0;
    // Truncation is toward zero: 2147483647.9 becomes 2147483647 and -2147483648.5 becomes
    // -2147483648, while 2147483648.0 raises "<head>: 2.14748e+09 is outside the range of int".
    if (!(value > below && value < above)) {
        error(line.substr(0, headLength) + ": " + realText(value) + " is outside the range of int");
    }
    return integer(static_cast<int>(value));
}

CommandLine& CommandLine::integer(int value) {
    separate();
    appendInteger(line, value);
    return *this;
}

CommandLine& CommandLine::boolean(bool value) {
    separate();
    line += value ? "true" : "false";
    return *this;
}

CommandLine& CommandLine::text(const std::string& value) {
    separate();
    appendQuotedString(line, value);
    return *this;
}

CommandLine& CommandLine::options(const Vector<std::string>& values) {
    separate();
    line += '{';
    for (int i = 0; i < values.size(); i++) {
        // Elements are quoted and joined with ", ", so "a" and "b" give {"a", "b"}, and an empty
        // vector gives {}.
        if (i > 0) line += ", ";
        appendQuotedString(line, values[i]);
    }
    line += '}';
    return *this;
}

CommandLine& CommandLine::parent(const GWindow* window) {
    if (window != nullptr) return id(*window);
    // With no parent window, an empty quoted string takes the id's place.
    separate();
    line += "\"\"";
    return *this;
}

CommandLine& CommandLine::bareComma() {
    bare = true;
    return *this;
}

CommandLine& CommandLine::question() {
    asking = true;
    return *this;
}

std::string CommandLine::str() const {
    // str() leaves line open, so it can be called any number of times; finished() appends the ')'
    // to line itself.
    return line + ")";
}

void CommandLine::appendTo(CommandBatch& batch) const {
    // Each line in a batch ends with a newline, so appending batches with += keeps the lines
    // apart.
    batch.lines += line;
    batch.lines += ")\n";
}

std::string& CommandLine::finished() {
    line += ')';
    return line;
}

void CommandLine::send() {
    if (asking) {
        // The finished line is moved out, so a CommandLine sends at most once and cannot be reused
        // afterwards.
        putPipeQuestion(std::move(finished()));
    } else {
        putPipe(std::move(finished()));
    }
}

void CommandLine::sendToConsole() {
    putPipeUnlessGone(std::move(finished()));
}

void CommandLine::sendQuietly() noexcept {
    try {
        // Anything that escapes here, such as running out of memory while the ')' is added, is
        // swallowed so that noexcept holds.
        putPipeQuietly(std::move(finished()));
    } catch (...) {
        // Building the line ran out of memory: the line is lost, as promised.
    }
}

CommandBatch& CommandBatch::operator+=(const CommandBatch& more) {
    lines += more.lines;
    return *this;
}

void CommandBatch::sendToConsole() const {
    putPipeLinesUnlessGone(lines);
}

std::string CommandLine::reply() {
    // Every value method below goes through here: the line is sent first, then getResult(true)
    // supplies the reply text.
    send();
    return getResult(true);
}

void CommandLine::status() {
    send();
    getStatus();
}

double CommandLine::realValue() {
    return stringToReal(reply());
}

int CommandLine::intValue() {
    return stringToInteger(reply());
}

bool CommandLine::boolValue() {
    return reply() == "true";
}

std::string CommandLine::stringValue() {
    return reply();
}

GRectangle CommandLine::rectangleValue(const char* operation) {
    std::string text = reply();
    // The check comes before scanning, so an error reply is reported by its text rather than
    // misread as a rectangle.
    requirePrefix(text, "GRectangle(", operation);
    return scanRectangle(text);
}

GDimension CommandLine::dimensionValue() {
    // This overload makes no prefix check, so an unexpected reply goes straight to scanDimension.
    return scanDimension(reply());
}

GDimension CommandLine::dimensionValue(const char* operation) {
    std::string text = reply();
    requirePrefix(text, "GDimension(", operation);
    return scanDimension(text);
}

}  // namespace corvanth_detail

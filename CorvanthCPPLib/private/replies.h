// Reading the back end's replies. After a command that needs an answer the
// library reads lines until a result comes; every event line on the way is
// parsed and queued, every error line raised, anything else ignored. The
// rectangles and sizes that some replies carry are decoded here too.
#ifndef CORVANTH_PRIVATE_REPLIES_H
#define CORVANTH_PRIVATE_REPLIES_H

#include <string>
#include <string_view>

#include "gtypes.h"

namespace corvanth_detail {

// The text the back end sends as a result that carries no answer.
constexpr std::string_view ACK_TEXT = "___jbe___ack___";

// The text of the next "result:" line. With skipAcks the acknowledgement
// line is passed over. An "error:" line, or any line that begins "Error",
// raises "Java backend: " and the rest of the line; a malformed event line
// raises the parser's error. A result line and an error line each tell the
// link that the back end has answered (noteBackEndAnswered).
std::string getResult(bool skipAcks);

// Reads a result and raises it as the message unless it is exactly "ok".
void getStatus();

// The rectangle of a reply "GRectangle(x, y, width, height)" and the size of
// a reply "GDimension(width, height)". Whitespace between the pieces is
// skipped, a number may carry a minus sign, and whatever follows the closing
// parenthesis is ignored. A piece other than the expected one raises the
// token scanner's "TokenScanner: Found ... when expecting ..." error, a bad
// number the error of stringToReal.
GRectangle scanRectangle(const std::string& text);
GDimension scanDimension(const std::string& text);

}  // namespace corvanth_detail

#endif

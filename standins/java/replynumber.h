// Numbers as the stand-in's replies carry them, and as its pictures of
// controls place them.
#ifndef CORVANTH_STANDIN_REPLYNUMBER_H
#define CORVANTH_STANDIN_REPLYNUMBER_H

#include <string>

// Six significant digits, 200 for 200.0. A value that is not finite, which
// the library could not read, is written as 0.
std::string replyNumber(double value);

#endif

// Numbers as the stand-in writes them everywhere: in its replies, which the
// library reads, in the attributes of its pictures, and in its notices.
#ifndef CORVANTH_STANDIN_NUMBERTEXT_H
#define CORVANTH_STANDIN_NUMBERTEXT_H

#include <string>

// Six significant digits, as "%.6g" writes them: 200 for 200.0, 1.5e-07,
// 1.23457e+06. A value that is not finite, which the library could not read
// and which has no place in a picture, is written as 0.
std::string numberText(double value);

#endif

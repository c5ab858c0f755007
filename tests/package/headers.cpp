// The package checks' header program: it includes every public header and
// instantiates the header-only containers with the key and value types
// programs use, so that a build with many warnings turned on, and made
// errors, sees all of the library's code that is compiled in a program.
#include <string>

#include "console.h"
#include "error.h"
#include "exceptions.h"
#include "filelib.h"
#include "gevents.h"
#include "gmath.h"
#include "gobjects.h"
#include "gtimer.h"
#include "gtypes.h"
#include "gwindow.h"
#include "hashcode.h"
#include "hashmap.h"
#include "map.h"
#include "platform.h"
#include "queue.h"
#include "startup.h"
#include "strlib.h"
#include "tokenscanner.h"
#include "vector.h"

template class Vector<int>;
template class Vector<double>;
template class Vector<char>;
template class Vector<std::string>;
template class Vector<GPoint>;
template class Map<std::string, int>;
template class Map<int, std::string>;
template class Map<double, double>;
template class HashMap<std::string, int>;
template class HashMap<int, std::string>;
template class HashMap<char, double>;
template class Queue<int>;
template class Queue<std::string>;

// The iterator and the range loop, which no member instantiates.
int sumOf(const Vector<int>& values) {
    int sum = 0;
    for (int value : values) sum += value;
    return sum;
}

#include "strlib.h"

std::string toLowerCase(std::string str) {
    for (char& ch : str) {
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    }
    return str;
}

bool startsWith(std::string str, std::string prefix) {
    return str.compare(0, prefix.size(), prefix) == 0 && str.size() >= prefix.size();
}

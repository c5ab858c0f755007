#include "console.h"

#include "error.h"
#include "platform.h"

static Platform* pp = getPlatform();

void setConsoleFont(const std::string&) {
    (void)pp;
    error("setConsoleFont: the console back end is not available yet; run with NOCONSOLE=t");
}

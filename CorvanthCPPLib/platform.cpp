#include "platform.h"

#include "private/link.h"

Platform* getPlatform() {
    static Platform gp;
    return &gp;
}

Platform::~Platform() {
    closeTraceLog();
}

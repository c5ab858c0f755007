/*
 * Hands out the one Platform object, built on first use, whose destruction closes the trace log.
 */
#include "platform.h"

#include "private/link.h"

using namespace corvanth_detail;

Platform* getPlatform() {
    // A function-local static, so static initialisers elsewhere can call in safely.
    static Platform gp;
    return &gp;
}

Platform::~Platform() {
    closeTraceLog();
}

// Holding timer records from outside a GTimer handle: an event that names a
// timer holds its record like a handle does, so a queued tick never points
// to a freed record.
#ifndef CORVANTH_PRIVATE_TIMERRECORD_H
#define CORVANTH_PRIVATE_TIMERRECORD_H

#include "gtimer.h"

namespace corvanth_detail {

// Takes one hold on the record; null is ignored.
void retainTimerData(GTimerData* data);

// Gives up one hold; the last one frees the record unless its id is still
// in the timer table. Null is ignored.
void releaseTimerData(GTimerData* data);

}  // namespace corvanth_detail

#endif

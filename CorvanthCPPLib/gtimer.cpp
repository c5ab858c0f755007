#include "gtimer.h"

#include "private/commandline.h"
#include "private/idtables.h"
#include "private/timerrecord.h"

void retainTimerData(GTimerData* data) {
    if (data != nullptr) data->refCount++;
}

// A record whose id is still registered stays: the back end may send ticks
// for it later, and the event made from such a tick must find it alive.
void releaseTimerData(GTimerData* data) {
    if (data == nullptr) return;
    if (--data->refCount == 0 && timerTable.get(idText(data)) == nullptr) delete data;
}

GTimer::GTimer(GTimerData* data) : timerData(data) {
    retainTimerData(timerData);
}

GTimer::GTimer(const GTimer& other) : timerData(other.timerData) {
    retainTimerData(timerData);
}

GTimer& GTimer::operator=(const GTimer& other) {
    if (this != &other) {
        retainTimerData(other.timerData);
        releaseTimerData(timerData);
        timerData = other.timerData;
    }
    return *this;
}

GTimer::~GTimer() {
    releaseTimerData(timerData);
}

bool GTimer::operator==(GTimer other) const {
    return timerData == other.timerData;
}

bool GTimer::operator!=(GTimer other) const {
    return timerData != other.timerData;
}

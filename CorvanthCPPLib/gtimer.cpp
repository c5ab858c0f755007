#include "gtimer.h"

#include "error.h"
#include "platform.h"
#include "private/idtables.h"
#include "private/timerrecord.h"

using namespace corvanth_detail;

static constexpr PlatformHandle pp{};

void corvanth_detail::retainTimerData(GTimerData* data) {
    if (data != nullptr) data->refCount++;
}

// A record whose id is still registered stays: the back end may send ticks
// for it later, and the event made from such a tick must find it alive.
void corvanth_detail::releaseTimerData(GTimerData* data) {
    if (data == nullptr) return;
    if (--data->refCount == 0 && timerTable().get(idText(data)) == nullptr) delete data;
}

// A timer the back end never heard of leaves nothing behind: neither its
// record nor its registration.
GTimer::GTimer(double delay) : timerData(new GTimerData) {
    timerData->refCount = 1;
    try {
        pp->createTimer(*this, delay);
    } catch (...) {
        timerTable().remove(idText(timerData));
        delete timerData;
        throw;
    }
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

// A handle that an event made for an unknown id holds no record.
static void requireRecord(const GTimerData* data, const char* operation) {
    if (data == nullptr) error(std::string("GTimer::") + operation + ": This handle names no timer");
}

void GTimer::start() {
    requireRecord(timerData, "start");
    pp->startTimer(*this);
}

void GTimer::stop() {
    requireRecord(timerData, "stop");
    pp->stopTimer(*this);
}

bool GTimer::operator==(GTimer other) const {
    return timerData == other.timerData;
}

bool GTimer::operator!=(GTimer other) const {
    return timerData != other.timerData;
}

/*
 * Keeps each timer's delay, running flag and due time in a map by id. start sets the due time to
 * now plus the delay. next scans every running timer for the earliest due time. tick, called for
 * the timer that next named, moves that timer's due time on by one delay.
 */
#include "timers.h"

#include <cmath>

void Timers::create(const std::string& id, double delayMilliseconds) {
    Timer& timer = timers[id];
    // Resetting makes a re-created id stopped, with zero delay unless a positive one follows; a
    // NaN delay fails the test too.
    timer = Timer();
    // At most a day, so that the time arithmetic never overflows.
    if (delayMilliseconds > 0) {
        double capped = std::fmin(delayMilliseconds, 86400e3);
        timer.delay =
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(capped));
    }
}

void Timers::remove(const std::string& id) {
    timers.erase(id);
}

void Timers::start(const std::string& id) {
    auto found = timers.find(id);
    if (found == timers.end()) return;
    found->second.running = true;
    found->second.due = Clock::now() + found->second.delay;
}

void Timers::stop(const std::string& id) {
    auto found = timers.find(id);
    if (found != timers.end()) found->second.running = false;
}

bool Timers::next(std::string& id, Clock::time_point& due) const {
    bool any = false;
    for (const auto& entry : timers) {
        if (!entry.second.running) continue;
        // The strict comparison keeps the first id in map order on a tie.
        if (!any || entry.second.due < due) {
            id = entry.first;
            due = entry.second.due;
            any = true;
        }
    }
    return any;
}

void Timers::tick(const std::string& id) {
    auto found = timers.find(id);
    if (found == timers.end()) return;
    Timer& timer = found->second;
    Clock::time_point now = Clock::now();
    timer.due += timer.delay;
    // Missed ticks are dropped, not made up. With a 100 ms delay due at 0 and now 350, due becomes
    // 100, which is past, so it is reset to 450.
    if (timer.due < now) timer.due = now + timer.delay;
}

long long eventTime() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The program's timers, ticking in the stand-in: each started timer falls
// due every delay milliseconds until it is stopped. The stand-in hands a
// tick out only when the program asks for an event, as the back end hands
// out every event.
#ifndef CORVANTH_STANDIN_TIMERS_H
#define CORVANTH_STANDIN_TIMERS_H

#include <chrono>
#include <map>
#include <string>

class Timers {
public:
    using Clock = std::chrono::steady_clock;

    // A new timer is stopped. A delay that is not a positive number ticks as
    // fast as the program asks.
    void create(const std::string& id, double delayMilliseconds);
    void remove(const std::string& id);
    // Starting a running timer starts its delay again.
    void start(const std::string& id);
    void stop(const std::string& id);

    // The running timer that falls due first, and when; false when none runs.
    bool next(std::string& id, Clock::time_point& due) const;

    // Takes the tick of that timer: its next one falls due a delay later,
    // or a delay from now when it is that far behind.
    void tick(const std::string& id);

private:
    struct Timer {
        Clock::duration delay{};
        bool running = false;
        Clock::time_point due;
    };
    std::map<std::string, Timer> timers;
};

// The time an event line carries: milliseconds since 1970 by the wall clock,
// as the back end stamps its events. Waits and ticks go by Timers::Clock
// instead, which no change of the wall clock moves.
long long eventTime();

#endif

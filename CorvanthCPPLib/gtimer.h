// Timers that run in the back end. A back-end timer is named by the address
// of its shared record GTimerData; a GTimer is a counted handle on that
// record. A record is freed when nothing holds it any more and its id is no
// longer registered, so ticks that arrive later still find a live record.
#ifndef CORVANTH_GTIMER_H
#define CORVANTH_GTIMER_H

// The library's command encoder, which names windows and timers by their
// records.
namespace corvanth_detail {
class CommandLine;
}

// What the library keeps about one timer: how many holders it has.
struct GTimerData {
    int refCount = 0;
};

class GTimer {
public:
    // A new timer of the back end that ticks every delay (milliseconds, as
    // the back end counts them) once started. Its id is registered before
    // the back end hears of it, so every tick finds the record.
    explicit GTimer(double delay);

    // A handle on an existing record, which gains one holder; sends nothing.
    // A null record is allowed and counts nothing.
    explicit GTimer(GTimerData* data);
    GTimer(const GTimer& other);
    GTimer& operator=(const GTimer& other);

    // Gives up this handle's hold on the record; sends nothing and leaves
    // the back-end timer running.
    virtual ~GTimer();

    // Start and stop the back-end timer; each sends its command every time.
    // Raise "GTimer::start: This handle names no timer" (or "GTimer::stop:
    // ...") on a handle made for an id the library does not know.
    void start();
    void stop();

    bool operator==(GTimer other) const;
    bool operator!=(GTimer other) const;

private:
    GTimerData* timerData;

    friend class corvanth_detail::CommandLine;
    friend class GTimerEvent;
};

#endif

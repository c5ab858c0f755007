// The event queue: the events that replies have brought and that the
// program has not taken yet, oldest first. The reply reader appends to it;
// getNextEvent and waitForEvent take from it.
#ifndef CORVANTH_PRIVATE_EVENTQUEUE_H
#define CORVANTH_PRIVATE_EVENTQUEUE_H

#include "gevents.h"
#include "queue.h"

class GObject;

namespace corvanth_detail {

// The queue, made empty on first use and never freed.
Queue<GEvent>& eventQueue();

// For an object that is being destroyed: removes its entry from sourceTable
// and takes it out of every queued action event, which keeps its command
// and time but has no source from then on, as if its id had never been
// known. An object that is not an action source is left alone.
void forgetSource(const GObject* gobj);

}  // namespace corvanth_detail

#endif

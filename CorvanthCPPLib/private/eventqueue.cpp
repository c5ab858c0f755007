#include "private/eventqueue.h"

#include "private/idtables.h"

namespace corvanth_detail {

namespace {

// The queued events, the action events from gobj now without a source.
void dropQueuedSource(const GObject* gobj) {
    Queue<GEvent> queued;
    while (!eventQueue().isEmpty()) queued.enqueue(eventQueue().dequeue());
    while (!queued.isEmpty()) {
        GEvent event = queued.dequeue();
        GActionEvent action(event);
        if (!action.isValid() || action.getSource() != gobj) {
            eventQueue().enqueue(event);
            continue;
        }
        GActionEvent orphan(action.getEventType(), nullptr, action.getActionCommand());
        orphan.setEventTime(action.getEventTime());
        orphan.setModifiers(action.getModifiers());
        eventQueue().enqueue(orphan);
    }
}

}  // namespace

// Never destroyed: a queued timer event gives its hold back through the
// timer table, which may already be gone when the program's statics are
// destroyed at exit. Made on first use, since a program's own static
// initialisers run before the library's.
Queue<GEvent>& eventQueue() {
    static Queue<GEvent>& queue = *new Queue<GEvent>;
    return queue;
}

void forgetSource(const GObject* gobj) {
    std::string id = idText(gobj);
    if (sourceTable().get(id) != gobj) return;
    sourceTable().remove(id);
    dropQueuedSource(gobj);
}

}  // namespace corvanth_detail

#include "private/idtables.h"

#include "gevents.h"
#include "private/commandline.h"
#include "private/replies.h"
#include "queue.h"

namespace corvanth_detail {

// Made on first use, since a program's own static initialisers run before
// the library's and may already create windows, timers and interactors.

HashMap<std::string, GWindowData*>& windowTable() {
    static HashMap<std::string, GWindowData*>& table = *new HashMap<std::string, GWindowData*>;
    return table;
}

// Never destroyed: a timer's record stays while its id is registered, for the
// ticks still to come, so the table keeps it reachable to the very end.
HashMap<std::string, GTimerData*>& timerTable() {
    static HashMap<std::string, GTimerData*>& table = *new HashMap<std::string, GTimerData*>;
    return table;
}

// Never destroyed: a program's own static objects leave it when they are
// destroyed at exit, which may be after the library's statics have gone.
HashMap<std::string, GObject*>& sourceTable() {
    static HashMap<std::string, GObject*>& table = *new HashMap<std::string, GObject*>;
    return table;
}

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

void forgetSource(const GObject* gobj) {
    std::string id = idText(gobj);
    if (sourceTable().get(id) != gobj) return;
    sourceTable().remove(id);
    dropQueuedSource(gobj);
}

}  // namespace corvanth_detail

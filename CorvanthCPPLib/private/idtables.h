// The id tables: from the id text that names a window, timer or interactor
// in commands and event lines back to the library's record or object.
// Creators enter an id before they send their creation command; event lines
// are only ever resolved through these tables, so an id the library does not
// know gives a null pointer and never becomes an address again. An object
// leaves sourceTable when it is destroyed; window ids leave windowTable when
// the window is closed.
#ifndef CORVANTH_PRIVATE_IDTABLES_H
#define CORVANTH_PRIVATE_IDTABLES_H

#include <string>

#include "gtimer.h"
#include "gwindow.h"
#include "hashmap.h"

class GObject;

namespace corvanth_detail {

// The three tables, each made empty on first use and never freed.
HashMap<std::string, GWindowData*>& windowTable();
HashMap<std::string, GTimerData*>& timerTable();
HashMap<std::string, GObject*>& sourceTable();

// For an object that is being destroyed: removes its entry from sourceTable
// and takes it out of every queued action event, which keeps its command
// and time but has no source from then on, as if its id had never been
// known. An object that is not an action source is left alone.
void forgetSource(const GObject* gobj);

}  // namespace corvanth_detail

#endif

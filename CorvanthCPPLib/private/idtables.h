// Ids: the text that names a window, timer, interactor or other object in
// commands and event lines, and the tables that lead from that text back to
// the library's record or object. Creators enter an id before they send
// their creation command; event lines are only ever resolved through these
// tables, so an id the library does not know gives a null pointer and never
// becomes an address again. Window ids leave windowTable when the window is
// closed; an object leaves sourceTable when it is destroyed.
#ifndef CORVANTH_PRIVATE_IDTABLES_H
#define CORVANTH_PRIVATE_IDTABLES_H

#include <string>

#include "hashmap.h"

class GObject;
class Sound;
struct GTimerData;
struct GWindowData;

namespace corvanth_detail {

// The id that names an object to the back end and keys the id tables: "0x"
// and the address in lower-case hexadecimal, "0x0" for a null pointer. A
// window and a timer are named by their shared records, so that every copy
// of a handle names the same thing.
std::string idText(const GObject* object);
std::string idText(const Sound* sound);
std::string idText(const GWindowData* window);
std::string idText(const GTimerData* timer);

// Appends the id of the object at address to out, as idText writes it.
void appendIdText(std::string& out, const void* address);

// The three tables, each made empty on first use and never freed.
HashMap<std::string, GWindowData*>& windowTable();
HashMap<std::string, GTimerData*>& timerTable();
HashMap<std::string, GObject*>& sourceTable();

}  // namespace corvanth_detail

#endif

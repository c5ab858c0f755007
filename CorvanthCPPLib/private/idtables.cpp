#include "private/idtables.h"

#include <charconv>
#include <cstdint>

namespace corvanth_detail {

namespace {

std::string addressText(const void* address) {
    std::string text;
    appendIdText(text, address);
    return text;
}

}  // namespace

// Written with to_chars, which is the same in every locale and builds no
// stream per id.
void appendIdText(std::string& out, const void* address) {
    char digits[2 * sizeof(std::uintptr_t)];
    auto end =
        std::to_chars(digits, digits + sizeof digits, reinterpret_cast<std::uintptr_t>(address), 16).ptr;
    out += "0x";
    out.append(digits, end);
}

std::string idText(const GObject* object) {
    return addressText(object);
}

std::string idText(const Sound* sound) {
    return addressText(sound);
}

std::string idText(const GWindowData* window) {
    return addressText(window);
}

std::string idText(const GTimerData* timer) {
    return addressText(timer);
}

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

}  // namespace corvanth_detail

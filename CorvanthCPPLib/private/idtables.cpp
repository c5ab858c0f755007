#include "private/idtables.h"

HashMap<std::string, GTimerData*> timerTable;
HashMap<std::string, GWindowData*> windowTable;
HashMap<std::string, GObject*> sourceTable;

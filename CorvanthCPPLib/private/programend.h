// The program's end. Whichever way the process ends through exit (a return
// from Main, exit, exitGraphics), it runs two steps once the program's own
// static objects are gone: the console's (its waiting text goes out), then
// the link's (the back end gets the time to show what it was sent). The
// layers register their steps when they are loaded, so this unit knows
// neither of them. Programs do not include this header.
#ifndef CORVANTH_PRIVATE_PROGRAMEND_H
#define CORVANTH_PRIVATE_PROGRAMEND_H

namespace corvanth_detail {

// The console's step and the link's step; without one, nothing is done.
void setConsoleEndStep(void (*step)() noexcept);
void setLinkEndStep(void (*step)() noexcept);

// A failure found on the way out: once the steps have run, the program ends
// with EXIT_FAILURE, whatever status it asked for.
void endWithFailure() noexcept;

}  // namespace corvanth_detail

#endif

// The calling thread's SIGPIPE state, for the tests that check the link
// leaves a program's own signal handling as it was.
#ifndef CORVANTH_TESTS_SUPPORT_SIGPIPE_STATE_H
#define CORVANTH_TESTS_SUPPORT_SIGPIPE_STATE_H

#include <pthread.h>
#include <signal.h>

#include <string>

// Whether this thread holds SIGPIPE back and whether one is pending, as
// "blocked|pending|", "unblocked|not pending|" and so on.
inline std::string sigpipeState() {
    sigset_t blocked;
    sigset_t pending;
    pthread_sigmask(SIG_SETMASK, nullptr, &blocked);
    sigpending(&pending);
    return std::string(sigismember(&blocked, SIGPIPE) ? "blocked" : "unblocked") + "|" +
           (sigismember(&pending, SIGPIPE) ? "pending" : "not pending") + "|";
}

#endif

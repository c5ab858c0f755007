// The stand-in back end's session for the fuzz harnesses, in place of the
// one its main program keeps: reply lines are collected instead of sent, an
// end of the stand-in raises StandInEnded instead of ending the process, the
// console shows nothing and reads nothing (so every dialog is closed at
// once), nothing is waited for, and pictures go to a scratch folder. Only the harnesses use it.
#ifndef CORVANTH_FUZZ_STANDIN_SESSION_H
#define CORVANTH_FUZZ_STANDIN_SESSION_H

#include <string>
#include <vector>

// What would have ended the stand-in: its exit status and, when it said
// why, the reason and the command.
struct StandInEnded {
    int status;
    std::string why;
};

// Starts afresh: no ids noted, no windows, controls or images, no replies.
void startStandInSession();

// The reply lines sent since the session started, each without a line end.
const std::vector<std::string>& sentReplies();

// The folder that receives the session's pictures.
const std::string& pictureFolderOfSession();

#endif

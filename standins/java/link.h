// The stand-in's two pipes to the program: commands come in on standard
// input, replies go out on standard output. Replies wait in memory until the
// program takes them, and commands are read in while they wait, so the
// stand-in never blocks writing to a program that is itself blocked writing
// commands to it (each event it reads may make it send commands of its own).
#ifndef CORVANTH_STANDIN_LINK_H
#define CORVANTH_STANDIN_LINK_H

#include <poll.h>

#include <string>
#include <vector>

class ProgramLink {
public:
    // Reads commands from input and writes replies to output.
    ProgramLink(int input, int output);

    // Takes the next whole command line, without its line end; at the end of
    // the input, a last line that has no line end counts too. False when no
    // line is there yet.
    bool takeCommand(std::string& line);

    // True when a whole command line is waiting to be taken.
    bool commandWaiting() const;

    // True when the program has closed its end and every line has been taken.
    bool inputEnded() const;

    // Queues bytes for the program and writes as much of them as the pipe
    // takes now. Once the program has gone, or the way out is closed, they
    // are dropped.
    void send(const std::string& bytes);

    // Closes the way to the program once what waits has been written.
    void closeOutput();

    // Adds the descriptors to watch, with the events wanted: the input while
    // it lasts, the output while replies wait.
    void watch(std::vector<pollfd>& fds) const;

    // Reads and writes what poll found ready in fds.
    void serve(const std::vector<pollfd>& fds);

    // Writes every waiting reply, reading (and dropping) commands meanwhile,
    // until none is left or the program has gone: the last thing before the
    // stand-in ends.
    void drain();

private:
    int input;
    int output;
    std::string received;              // bytes read and not yet taken
    std::string::size_type taken = 0;  // how much of received has been taken
    // How far received is known to hold no line end after taken.
    mutable std::string::size_type scanned = 0;
    bool inputClosed = false;
    std::string waiting;  // replies not yet written
    std::string::size_type written = 0;
    bool outputGone = false;  // the program has gone, or the way out is closed
    bool closeWhenDone = false;

    std::string::size_type lineEnd() const;
    void forgetReceived();
    void readSome();
    void writeSome();
    void finishOutput();
};

#endif

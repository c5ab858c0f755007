// The console stream buffers. In console mode the standard input and output
// streams share one ConsoleStreambuf and the standard error stream has a
// ForwardingStreambuf onto it; together they turn output into the back end's
// print and line-end commands and input into its read command, so a plain
// console program runs unchanged inside the back end's console window. The
// console also registers its part in what the link does when the back end
// has gone and in the program's end.
#ifndef CORVANTH_PRIVATE_CONSOLESTREAMBUF_H
#define CORVANTH_PRIVATE_CONSOLESTREAMBUF_H

#include <streambuf>

namespace corvanth_detail {

class ConsoleStreambuf : public std::streambuf {
public:
    // The size of the output buffer and of the longest typed line plus its
    // line end and one spare byte.
    static const int BUFFER_SIZE = 1024;

    ConsoleStreambuf();
    ConsoleStreambuf(const ConsoleStreambuf&) = delete;
    ConsoleStreambuf& operator=(const ConsoleStreambuf&) = delete;

    // Sends the waiting output, split at its line ends, under the error-
    // stream flag, in one write; then keeps ch (unless it is end-of-file) as
    // the first waiting character. Returns 1 for a character, 0 for
    // end-of-file. Console output cannot fail: once the back end has gone,
    // the text is lost (and the program told so, link.h).
    virtual int overflow(int ch, bool isStderr);

    // Sends the waiting output under the flag; returns 0. Raises what the
    // send raises.
    virtual int sync(bool isStderr);

    // True while a typed line is awaited from the back end.
    bool isBlocked() const;

protected:
    // sync(false), but a failed send returns -1 instead of raising.
    int sync() override;
    // Fetches one typed line and offers it with a line end. Raises
    // "ConsoleStreamBuf: String too long" for a line of 1023 bytes or more,
    // which the reading stream turns into its bad state.
    int_type underflow() override;
    int_type overflow(int_type ch) override;

private:
    char inBuffer[BUFFER_SIZE];
    char outBuffer[BUFFER_SIZE];
    bool blocked;
};

class ForwardingStreambuf : public std::streambuf {
public:
    // Passes everything to target, marked with isStderr. Keeps no buffer of
    // its own, so each character arrives at target at once.
    ForwardingStreambuf(ConsoleStreambuf& target, bool isStderr);

protected:
    // The target's sync under the flag; a failed send returns -1 instead of
    // raising.
    int sync() override;
    // Reading goes to the target's input, one character at a time.
    int_type underflow() override;
    int_type uflow() override;
    int_type overflow(int_type ch) override;

private:
    ConsoleStreambuf& target;
    bool isStderr;
};

// The console buffer of the standard input and output streams; null until
// start-up installs it.
extern ConsoleStreambuf* cinout_buf;

// Gives the standard input and output streams one new ConsoleStreambuf
// (kept in cinout_buf) and the standard error stream a ForwardingStreambuf
// onto it that flags its text as error output. The buffers are never freed.
void installConsoleStreams();

// Puts back the error stream's own buffer, the one the console replaced, so
// that what follows reaches the process's real standard error. Does nothing
// when no console was installed.
void restoreErrorStream();

// Sends the console output that is still waiting, before the program ends.
// A back end that has gone is no failure here: there is nothing left to
// show the text on.
void sendWaitingConsoleOutput() noexcept;

}  // namespace corvanth_detail

#endif

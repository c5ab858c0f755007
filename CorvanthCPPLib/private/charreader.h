// Character-at-a-time reading of an input stream through its stream buffer,
// for the token scanner and the quoted-string reader. A get() per character
// builds a sentry each time, which costs several times the read itself; this
// reads straight from the buffer's get area where it can, and leaves the
// stream exactly as the same get() and unget() calls would: a stream that is
// not good reads nothing and fails, the end of the input sets the end and
// failure flags, a tied stream is flushed first, and a stream buffer or a
// tied stream that raises turns the stream bad, the exception passing on
// only where the stream's exception mask holds the bad state.
#ifndef CORVANTH_PRIVATE_CHARREADER_H
#define CORVANTH_PRIVATE_CHARREADER_H

#include <climits>
#include <cstddef>
#include <cstdio>
#include <istream>
#include <streambuf>

namespace corvanth_detail {

// The get area of a stream buffer, which std::streambuf shows only to the
// classes derived from it. A pointer to a protected member, formed through a
// derived class, may be applied to any stream buffer.
class GetArea : private std::streambuf {
public:
    static const char* begin(std::streambuf& buffer) { return (buffer.*&GetArea::eback)(); }
    static const char* next(std::streambuf& buffer) { return (buffer.*&GetArea::gptr)(); }
    static const char* end(std::streambuf& buffer) { return (buffer.*&GetArea::egptr)(); }
    static void advance(std::streambuf& buffer, int n) { (buffer.*&GetArea::gbump)(n); }
};

class CharReader {
public:
    // The stream's state, tie and buffer are reached through its virtual
    // base, which is looked up here once rather than at every character.
    explicit CharReader(std::istream& stream) : in(stream) {}

    // The next character as an unsigned byte value, or EOF; as in.get().
    int get() {
        if (!startReading()) return EOF;
        std::streambuf& buffer = *in.rdbuf();
        const char* next = GetArea::next(buffer);
        if (next < GetArea::end(buffer)) {
            GetArea::advance(buffer, 1);
            return static_cast<unsigned char>(*next);
        }
        return getFromBuffer(buffer);
    }

    // Steps back over the character most recently read, as in.unget() does
    // once the end and failure flags are cleared, so that a stream that has
    // hit its end steps back too; a bad stream stays bad and fails, and a
    // buffer that cannot step back turns the stream bad.
    void unget() {
        if (in.rdstate() != std::ios::goodbit) in.clear(in.rdstate() & std::ios::badbit);
        if (!startReading()) return;
        std::streambuf& buffer = *in.rdbuf();
        if (GetArea::begin(buffer) < GetArea::next(buffer)) {
            GetArea::advance(buffer, -1);
            return;
        }
        int result;
        try {
            result = buffer.sungetc();
        } catch (...) {
            turnBad();
            return;
        }
        if (result == EOF) in.setstate(std::ios::badbit);
    }

    // Reads on while keep(ch) holds for the next character, handing the
    // characters read to take(run, length) a run at a time, and answers the
    // first character for which keep does not hold, left unread; or EOF at
    // the end of the input. The stream is left as by a get() for each
    // character taken and a get() and unget() of the one answered, or a get()
    // that found the end; the tied stream is flushed first, and again before
    // each wait for more input. Runs are taken straight from the buffer's get
    // area, so a run costs about what copying it costs.
    template <typename Keep, typename Take>
    int peekWhile(Keep keep, Take take) {
        if (!startReading()) return EOF;
        std::streambuf& buffer = *in.rdbuf();
        for (bool flushed = true;; flushed = false) {
            const char* next = GetArea::next(buffer);
            const char* end = GetArea::end(buffer);
            if (end - next > INT_MAX) end = next + INT_MAX;
            const char* stop = next;
            while (stop < end && keep(static_cast<unsigned char>(*stop))) ++stop;
            if (stop > next) {
                take(next, static_cast<std::size_t>(stop - next));
                GetArea::advance(buffer, static_cast<int>(stop - next));
            }
            if (stop < end) return static_cast<unsigned char>(*stop);
            int ch = fill(buffer, !flushed);
            if (ch == EOF) return EOF;
            if (GetArea::next(buffer) < GetArea::end(buffer)) continue;
            // A buffer that keeps no get area (standard input synchronised
            // with C's stdio, say) hands out a character at a time.
            if (!keep(ch)) return ch;
            char taken = static_cast<char>(ch);
            take(&taken, 1);
            if (!bump(buffer)) return EOF;
        }
    }

    // Reads past the characters for which skip(ch) holds and answers the
    // first other one, read; or EOF at the end of the input. The stream is
    // left as by peekWhile(skip, ...) followed by get().
    template <typename Skip>
    int getAfter(Skip skip) {
        int ch = peekWhile(skip, [](const char*, std::size_t) {});
        if (ch == EOF) return EOF;
        std::streambuf& buffer = *in.rdbuf();
        if (GetArea::next(buffer) < GetArea::end(buffer)) {
            GetArea::advance(buffer, 1);
            return ch;
        }
        return bump(buffer) ? ch : EOF;
    }

private:
    std::ios& in;

    // What the sentry of get() and unget() does: a stream that is not good
    // fails, and a tied stream is flushed. False when nothing may be read.
    bool startReading() {
        if (in.good() && (in.tie() == nullptr || flushTie())) return true;
        in.setstate(std::ios::failbit);
        return false;
    }

    // get() once the get area is used up.
    [[gnu::noinline]] int getFromBuffer(std::streambuf& buffer) {
        return askBuffer([&] { return buffer.sbumpc(); });
    }

    // Asks the buffer for more input once the get area is used up, flushing
    // the tied stream first unless that has just been done, and answers the
    // next character, left unread; at the end of the input, or when the
    // buffer or the tied stream's flush raises, EOF with the flags that get()
    // sets then.
    [[gnu::noinline]] int fill(std::streambuf& buffer, bool flushTieFirst) {
        if (flushTieFirst && in.tie() != nullptr && !flushTie()) {
            in.setstate(std::ios::failbit);
            return EOF;
        }
        return askBuffer([&] { return buffer.sgetc(); });
    }

    // Answers what ask() answers, a character or EOF, leaving the flags that
    // get() leaves: at the end of the input, the end and failure flags; when
    // ask() raises, the stream bad and failed.
    template <typename Ask>
    int askBuffer(Ask ask) {
        int ch;
        try {
            ch = ask();
        } catch (...) {
            turnBad();
            in.setstate(std::ios::failbit);
            return EOF;
        }
        if (ch == EOF) in.setstate(std::ios::eofbit | std::ios::failbit);
        return ch;
    }

    // Takes the character that fill answered; false, with the stream bad,
    // when the buffer raises.
    bool bump(std::streambuf& buffer) {
        try {
            buffer.sbumpc();
            return true;
        } catch (...) {
            turnBad();
            in.setstate(std::ios::failbit);
            return false;
        }
    }

    // Flushes the tied stream as a sentry does: false, with this stream bad,
    // when the flush raises.
    [[gnu::noinline]] bool flushTie() {
        try {
            in.tie()->flush();
            return true;
        } catch (...) {
            turnBad();
            return false;
        }
    }

    // Called while an exception is handled: the stream turns bad, and the
    // exception passes on only where the stream's exception mask holds the
    // bad state.
    [[gnu::noinline]] void turnBad() {
        std::ios::iostate mask = in.exceptions();
        in.exceptions(std::ios::goodbit);
        in.setstate(std::ios::badbit);
        if ((mask & std::ios::badbit) == 0) {
            in.exceptions(mask);
            return;
        }
        try {
            in.exceptions(mask);
        } catch (const std::ios::failure&) {
            // The original exception is the one to pass on.
        }
        throw;
    }
};

}  // namespace corvanth_detail

#endif

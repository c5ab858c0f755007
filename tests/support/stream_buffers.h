// Stream buffers that behave as the awkward ones a program meets do: one that
// raises once its text is used up, an output buffer whose flush fails, and
// one that hands its text out a few bytes at a time. The tests of the
// readers and the fuzz harnesses share them, so both see the same corners.
#ifndef CORVANTH_TESTS_STREAM_BUFFERS_H
#define CORVANTH_TESTS_STREAM_BUFFERS_H

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <utility>

// Hands out its text and then raises, as the console's buffer raises for a
// typed line that is too long or a back end that has gone.
class RaisingBuffer : public std::streambuf {
public:
    explicit RaisingBuffer(std::string text) : held(std::move(text)) {
        setg(&held[0], &held[0], &held[0] + held.size());
    }

protected:
    int_type underflow() override { throw std::runtime_error("the buffer failed"); }

private:
    std::string held;
};

// An output buffer whose flush fails, as standard output's does on a full
// disk or on /dev/full.
class FailingFlushBuffer : public std::streambuf {
protected:
    int sync() override { return -1; }
};

// Hands its text out a few bytes at a time, as a pipe or a terminal does,
// keeping the last byte handed out for a step back.
class TrickleBuffer : public std::streambuf {
public:
    explicit TrickleBuffer(std::string text) : held(std::move(text)) { setg(&held[0], &held[0], &held[0]); }

protected:
    int_type underflow() override {
        std::size_t at = static_cast<std::size_t>(gptr() - &held[0]);
        if (at == held.size()) return traits_type::eof();
        std::size_t end = std::min(at + 1 + at % 3, held.size());
        setg(&held[0] + (at == 0 ? 0 : at - 1), &held[0] + at, &held[0] + end);
        return traits_type::to_int_type(held[at]);
    }

private:
    std::string held;
};

#endif

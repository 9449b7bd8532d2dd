#pragma once

#include <istream>
#include <ostream>

namespace vek {

// Text streams whose characters are UTF-8 bytes: the wrappers read and write through the wrapped stream's
// buffer, so every byte passes unchanged and no byte-order mark is added or removed. A failure of the
// wrapper is handed on to the wrapped stream when the wrapper is destroyed.
// Threads: used by one thread at a time, together with the wrapped stream.
class Utf8OutputStreamWrapper : public std::ostream
{
public:
    explicit Utf8OutputStreamWrapper(std::ostream& io_sink) : std::ostream(io_sink.rdbuf()), m_sink(io_sink)
    {
        clear(io_sink.rdstate() | (io_sink.rdbuf() ? goodbit : badbit));
    }

    ~Utf8OutputStreamWrapper() override
    {
        try {
            flush();
            if (!good()) {
                m_sink.setstate(rdstate());
            }
        } catch (...) {
        }
    }

    Utf8OutputStreamWrapper(const Utf8OutputStreamWrapper&) = delete;
    Utf8OutputStreamWrapper& operator=(const Utf8OutputStreamWrapper&) = delete;

private:
    std::ostream& m_sink;
};

class Utf8InputStreamWrapper : public std::istream
{
public:
    explicit Utf8InputStreamWrapper(std::istream& io_source) : std::istream(io_source.rdbuf()), m_source(io_source)
    {
        clear(io_source.rdstate() | (io_source.rdbuf() ? goodbit : badbit));
    }

    ~Utf8InputStreamWrapper() override
    {
        try {
            if (!good()) {
                m_source.setstate(rdstate());
            }
        } catch (...) {
        }
    }

    Utf8InputStreamWrapper(const Utf8InputStreamWrapper&) = delete;
    Utf8InputStreamWrapper& operator=(const Utf8InputStreamWrapper&) = delete;

private:
    std::istream& m_source;
};

} // namespace vek

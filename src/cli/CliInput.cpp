/*
 * Answers come in through the two sources, and output leaves through a stream buffer over a file
 * descriptor. Interrupted system calls are repeated. Both overflow and large writes go through
 * sync first, which keeps the bytes in order, and the first write error stays in error_ and stops
 * later output.
 */
#include "cli/CliInput.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace halvex {

FdSource::~FdSource() {
    if (owned_ && fd_ >= 0)
        ::close(fd_);
}

std::ptrdiff_t FdSource::read(char *buffer, std::size_t size) {
    for (;;) {
        const ssize_t got = ::read(fd_, buffer, size);
        if (got >= 0)
            return got;
        if (errno != EINTR) {
            // Saved at once, since a later library call may change errno before reason() is asked.
            error_ = errno;
            return -1;
        }
    }
}

std::string FdSource::reason() const {
    return std::strerror(error_);
}

// With a chunk of 4, six bytes arrive as 4, then 2, then 0 for the end.
std::ptrdiff_t MemorySource::read(char *buffer, std::size_t size) {
    const std::size_t n = std::min({size, chunk_, bytes_.size()});
    std::memcpy(buffer, bytes_.data(), n);
    bytes_.remove_prefix(n);
    return static_cast<std::ptrdiff_t>(n);
}

bool FdOutputBuffer::writeAll(const char *data, std::size_t size) {
    // After one failure nothing more is written: the output is incomplete either way.
    while (size > 0 && error_ == 0) {
        const ssize_t written = ::write(fd_, data, size);
        if (written < 0) {
            if (errno != EINTR)
                error_ = errno;
            continue;
        }
        // write may take only part of the data; the loop goes on with the rest.
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return error_ == 0;
}

FdOutputBuffer::int_type FdOutputBuffer::overflow(int_type c) {
    if (sync() != 0)
        return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

std::streamsize FdOutputBuffer::xsputn(const char *data, std::streamsize size) {
    // Large pieces (a dry run's texts) go straight through instead of by the buffer's size.
    if (size >= static_cast<std::streamsize>(sizeof buffer_)) {
        if (sync() != 0 || !writeAll(data, static_cast<std::size_t>(size)))
            return 0;
        return size;
    }
    return std::streambuf::xsputn(data, size);
}

int FdOutputBuffer::sync() {
    const std::size_t pending = static_cast<std::size_t>(pptr() - pbase());
    const bool ok = writeAll(pbase(), pending);
    // Emptied even after a failure, so the same bytes are not offered again.
    setp(buffer_, buffer_ + sizeof buffer_);
    return ok ? 0 : -1;
}

} // namespace halvex

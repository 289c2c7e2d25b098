#pragma once

#include <cstddef>
#include <streambuf>
#include <string>
#include <string_view>

namespace halvex {

// Where the answers' bytes come from: an open file descriptor, or bytes in memory.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Reads up to size bytes into buffer: the number read, 0 at the end, -1 on a read error,
    // which reason() then describes.
    virtual std::ptrdiff_t read(char *buffer, std::size_t size) = 0;
    virtual std::string reason() const = 0;
};

// Reads a file descriptor; owns it when asked to.
class FdSource : public ByteSource {
public:
    explicit FdSource(int fd, bool owned = false) : fd_(fd), owned_(owned) {}
    ~FdSource() override;
    FdSource(const FdSource &) = delete;
    FdSource &operator=(const FdSource &) = delete;

    std::ptrdiff_t read(char *buffer, std::size_t size) override;
    std::string reason() const override;

private:
    int fd_;
    bool owned_;
    int error_ = 0;
};

// Reads bytes held elsewhere, at most chunk bytes a call (to test reading in pieces).
class MemorySource : public ByteSource {
public:
    explicit MemorySource(std::string_view bytes, std::size_t chunk = std::string_view::npos)
        : bytes_(bytes), chunk_(chunk) {}

    std::ptrdiff_t read(char *buffer, std::size_t size) override;
    std::string reason() const override { return {}; }

private:
    std::string_view bytes_;
    std::size_t chunk_;
};

// A stream buffer that writes to a file descriptor and remembers why a write failed, so that
// a failed standard output is reported instead of lost.
class FdOutputBuffer : public std::streambuf {
public:
    explicit FdOutputBuffer(int fd) : fd_(fd) { setp(buffer_, buffer_ + sizeof buffer_); }
    ~FdOutputBuffer() override { sync(); }
    FdOutputBuffer(const FdOutputBuffer &) = delete;
    FdOutputBuffer &operator=(const FdOutputBuffer &) = delete;

    // The errno of the first failed write, 0 while none failed.
    int error() const { return error_; }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char *data, std::streamsize size) override;
    int sync() override;

private:
    bool writeAll(const char *data, std::size_t size);

    int fd_;
    int error_ = 0;
    char buffer_[64 * 1024];
};

} // namespace halvex

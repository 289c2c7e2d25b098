/*
 * Provides one block of writable, uninitialised memory, from the heap below 2 MiB and from an
 * aligned mapping of its own from there up. The size alone records which source was used, so
 * release() repeats the constructor's test, and moves carry pointer and size together.
 */
#include "generator/LargeBuffer.h"

#include <cstdint>
#include <new>
#include <sys/mman.h>
#include <utility>

namespace halvex {

namespace {

constexpr std::size_t kHugePage = 2 * 1024 * 1024;

std::size_t mappedLength(std::size_t size) {
    // Rounds up to whole huge pages: 3 MiB becomes 4 MiB, while exactly 2 MiB stays.
    return (size + kHugePage - 1) / kHugePage * kHugePage;
}

} // namespace

LargeBuffer::LargeBuffer(std::size_t size) : size_(size) {
    if (size < kHugePage) {
        bytes_ = new char[size];
        return;
    }
    // One huge page more than needed, so that an aligned run can be cut out of it.
    const std::size_t length = mappedLength(size);
    void *mapped = ::mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    auto *start = static_cast<char *>(mapped);
    // A start 1 MiB past a boundary skips 1 MiB. The outer remainder turns a full page into 0 when
    // the start is already aligned.
    const std::size_t skip =
        (kHugePage - reinterpret_cast<std::uintptr_t>(start) % kHugePage) % kHugePage;
    // munmap refuses a length of zero. The tail below needs no such test, because skip is always
    // less than a huge page.
    if (skip > 0)
        ::munmap(start, skip);
    ::munmap(start + skip + length, kHugePage - skip);
    bytes_ = start + skip;
    ::madvise(bytes_, length, MADV_HUGEPAGE); // advice only: small pages work as well
}

LargeBuffer::~LargeBuffer() {
    release();
}

LargeBuffer::LargeBuffer(LargeBuffer &&other) noexcept
    : bytes_(std::exchange(other.bytes_, nullptr)), size_(std::exchange(other.size_, 0)) {}

LargeBuffer &LargeBuffer::operator=(LargeBuffer &&other) noexcept {
    if (this != &other) {
        release();
        bytes_ = std::exchange(other.bytes_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

void LargeBuffer::release() {
    if (!bytes_)
        return;
    if (size_ < kHugePage)
        delete[] bytes_;
    else
        ::munmap(bytes_, mappedLength(size_));
    bytes_ = nullptr;
    size_ = 0;
}

} // namespace halvex

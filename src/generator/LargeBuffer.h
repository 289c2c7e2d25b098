#pragma once

#include <cstddef>

namespace halvex {

// Writable memory for large data, allocated whole and never moved. From 2 MiB up it is mapped
// on its own, aligned and advised as huge pages: on some machines (virtual ones above all)
// each small page costs a fault on first touch, and for answers of a hundred thousand items
// those faults were most of the time the generator took. Smaller sizes come from the heap.
class LargeBuffer {
public:
    LargeBuffer() = default;
    explicit LargeBuffer(std::size_t size);
    ~LargeBuffer();
    LargeBuffer(LargeBuffer &&other) noexcept;
    LargeBuffer &operator=(LargeBuffer &&other) noexcept;
    LargeBuffer(const LargeBuffer &) = delete;
    LargeBuffer &operator=(const LargeBuffer &) = delete;

    char *data() const { return bytes_; }
    std::size_t size() const { return size_; }

private:
    void release();

    char *bytes_ = nullptr;
    std::size_t size_ = 0;
};

} // namespace halvex

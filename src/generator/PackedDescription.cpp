#include "generator/PackedDescription.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <sys/mman.h>
#include <utility>

namespace halvex {

namespace {

// Small answers take a small block; large ones grow to blocks of this size.
constexpr std::size_t kFirstBlock = 16 * 1024;
constexpr std::size_t kLargestBlock = 2 * 1024 * 1024;
constexpr std::size_t kHugePage = 2 * 1024 * 1024;

// A large block is mapped on its own, aligned to a huge page and advised as one: on some
// machines (virtual ones above all) each small page costs a fault on first touch, and those
// faults were most of the time a large description took.
char *allocate(std::size_t size) {
    if (size < kHugePage)
        return new char[size];
    const std::size_t length = (size + kHugePage - 1) / kHugePage * kHugePage;
    void *mapped = ::mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    auto *start = static_cast<char *>(mapped);
    const auto address = reinterpret_cast<std::uintptr_t>(start);
    char *aligned = start + (kHugePage - address % kHugePage) % kHugePage;
    if (aligned > start)
        ::munmap(start, static_cast<std::size_t>(aligned - start));
    if (char *end = aligned + length; end < start + length + kHugePage)
        ::munmap(end, static_cast<std::size_t>(start + length + kHugePage - end));
    ::madvise(aligned, length, MADV_HUGEPAGE); // advice only: without huge pages it still works
    return aligned;
}

void deallocate(char *bytes, std::size_t size) {
    if (size < kHugePage) {
        delete[] bytes;
        return;
    }
    ::munmap(bytes, (size + kHugePage - 1) / kHugePage * kHugePage);
}

} // namespace

PackedBlocks::~PackedBlocks() {
    release();
}

PackedBlocks::PackedBlocks(PackedBlocks &&other) noexcept : blocks_(std::move(other.blocks_)) {
    other.blocks_.clear();
}

PackedBlocks &PackedBlocks::operator=(PackedBlocks &&other) noexcept {
    if (this != &other) {
        release();
        blocks_ = std::move(other.blocks_);
        other.blocks_.clear();
    }
    return *this;
}

char *PackedBlocks::extend(std::size_t size) {
    if (blocks_.empty() || blocks_.back().capacity - blocks_.back().used < size) {
        const std::size_t next =
            blocks_.empty() ? kFirstBlock : std::min(blocks_.back().capacity * 2, kLargestBlock);
        Block block;
        block.capacity = std::max(next, size);
        block.bytes = allocate(block.capacity);
        blocks_.push_back(block);
    }
    Block &block = blocks_.back();
    char *at = block.bytes + block.used;
    block.used += size;
    return at;
}

void PackedBlocks::release() {
    for (Block &block : blocks_)
        deallocate(block.bytes, block.capacity);
    blocks_.clear();
}

PluginDescription unpacked(const PackedDescription &packed) {
    PluginDescription d;
    static_cast<PluginSettings &>(d) = packed;
    d.lstButtons.reserve(packed.lstButtons.size());
    for (const ButtonView &b : packed.lstButtons)
        d.lstButtons.push_back(
            {std::string(b.toolbarName), std::string(b.Name), b.Position, std::string(b.Hint)});
    d.lstMenus.reserve(packed.lstMenus.size());
    for (const MenuView &m : packed.lstMenus)
        d.lstMenus.push_back(
            makeMenuDefinition(m.Name, m.Caption, m.Position, m.Hint, m.ParentName));
    return d;
}

PackedDescription packed(const PluginDescription &d) {
    PackedDescription packed;
    static_cast<PluginSettings &>(packed) = d;
    for (const ButtonDefinition &b : d.lstButtons)
        packed.lstButtons.append({b.toolbarName, b.Name, b.Position, b.Hint});
    for (const MenuDefinition &m : d.lstMenus)
        packed.lstMenus.append({m.Name, m.Caption, m.Position, m.Hint, m.ParentName});
    return packed;
}

} // namespace halvex

// The pool that menu items and the wrappers handed to add-ins come from; at sizes of its own,
// so that no class of the kit shares them.
#include "platform/SlabPool.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <vector>

using namespace halvex;

namespace {

TEST(SlabPoolTest, ReusesFreedSlotsAndGivesTheBlocksBackWhenAllAreFree) {
    using Pool = SlabPool<40>;
    const std::size_t count = Pool::kSlotsPerBlock * 3 + 5;
    std::vector<void *> slots;
    for (std::size_t i = 0; i < count; ++i) {
        void *slot = Pool::allocate();
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(slot) % alignof(std::max_align_t), 0u);
        // All of it is the caller's: a slot that overlapped another would show here.
        std::memset(slot, static_cast<int>(i & 0xff), 40);
        slots.push_back(slot);
    }
    EXPECT_EQ(std::set<void *>(slots.begin(), slots.end()).size(), count);
    EXPECT_EQ(Pool::blocks(), 4u);
    for (std::size_t i = 0; i < count; ++i)
        ASSERT_EQ(static_cast<unsigned char *>(slots[i])[39], i & 0xff) << "slot " << i;

    // Slots given back are taken again before the pool grows.
    std::set<void *> freed;
    for (std::size_t i = 0; i < count; i += 2) {
        Pool::release(slots[i]);
        freed.insert(slots[i]);
    }
    for (std::size_t i = 0; i < count; i += 2) {
        slots[i] = Pool::allocate();
        EXPECT_EQ(freed.count(slots[i]), 1u);
    }
    EXPECT_EQ(Pool::blocks(), 4u);

    for (void *slot : slots)
        Pool::release(slot);
    EXPECT_EQ(Pool::blocks(), 0u);
    // And it grows again from nothing.
    void *again = Pool::allocate();
    EXPECT_EQ(Pool::blocks(), 1u);
    Pool::release(again);
}

struct Pooled {
    virtual ~Pooled() = default;
    HALVEX_SLAB_POOLED(Pooled)
    char data[72] = {};
};
struct Larger : Pooled {
    char more[64] = {};
};

// A derived class of another size must not be given a slot too small for it, and whichever way
// an object is deleted, its memory goes back where it came from (the sanitizers tell if not).
// Under AddressSanitizer no object takes a slot, so that the sanitizer sees each one.
TEST(SlabPoolTest, APooledClassTakesSlotsAndALargerDerivedOneTheHeap) {
    using Pool = SlabPool<sizeof(Pooled)>;
    const std::size_t blocksBefore = Pool::blocks();
    std::unique_ptr<Pooled> larger = std::make_unique<Larger>();
    EXPECT_EQ(Pool::blocks(), blocksBefore);
    std::unique_ptr<Pooled> pooled = std::make_unique<Pooled>();
    EXPECT_EQ(Pool::blocks(), blocksBefore + (kSlabPoolsInUse ? 1 : 0));
    larger.reset();
    pooled.reset();
    EXPECT_EQ(Pool::blocks(), blocksBefore);
}

} // namespace

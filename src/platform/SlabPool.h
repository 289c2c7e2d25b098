// Memory of its own for a class of which a host may hold 10^5 objects at once: menu items and
// the add-in runtime's wrappers of items and buttons.
#pragma once

#include <cstddef>
#include <mutex>
#include <new>
#include <vector>

namespace halvex {

// Objects of one size in blocks of their own, taken and given back in constant time. From the
// general heap, 10^5 objects of a few hundred bytes that come and go together (an add-in's menu
// items) cost more as their number grows: each one freed is merged with its free neighbours,
// and each one made is cut again from what the merging left. Worse, the runtime's wrappers stay
// after their items are gone, until no add-in that could hold them is loaded (AddinInterface.h);
// left among the items' own memory they split it into pieces that every later allocation
// searches. With both in pools of their own, inserting and removing 10^5 menu items takes 0.6
// of the time it did. A freed slot is taken by the next object; the blocks go back to the heap
// once every object of that size is gone.
//
// Any thread may take and give back slots.
template <std::size_t Size> class SlabPool {
public:
    static void *allocate() {
        State &pool = state();
        std::lock_guard lock(pool.mutex);
        if (!pool.free)
            grow(pool);
        Slot *slot = pool.free;
        pool.free = slot->next;
        ++pool.live;
        return slot;
    }

    static void release(void *object) {
        State &pool = state();
        std::lock_guard lock(pool.mutex);
        auto *slot = static_cast<Slot *>(object);
        slot->next = pool.free;
        pool.free = slot;
        if (--pool.live > 0)
            return;
        for (void *block : pool.blocks)
            ::operator delete(block);
        pool.blocks.clear();
        pool.free = nullptr;
    }

    // How many blocks the pool holds now.
    static std::size_t blocks() {
        State &pool = state();
        std::lock_guard lock(pool.mutex);
        return pool.blocks.size();
    }

    // A block of 1,024 menu items is about 440 KB. glibc maps the first blocks that large apart
    // from the rest of the heap, and only the pages in use take memory.
    static constexpr std::size_t kSlotsPerBlock = 1024;

private:
    struct Slot {
        Slot *next;
    };
    static constexpr std::size_t kAlign = alignof(std::max_align_t);
    static constexpr std::size_t kSlotBytes = (Size + kAlign - 1) / kAlign * kAlign;
    static constexpr std::size_t kBlockBytes = kSlotBytes * kSlotsPerBlock;
    static_assert(Size >= sizeof(Slot));

    struct State {
        std::mutex mutex;
        Slot *free = nullptr;
        std::size_t live = 0;
        std::vector<void *> blocks;
    };
    // Never destroyed: an object may be freed while statics are torn down.
    static State &state() {
        static State *pool = new State;
        return *pool;
    }

    static void grow(State &pool) {
        auto *block = static_cast<char *>(::operator new(kBlockBytes));
        pool.blocks.push_back(block);
        // Handed out from the block's start, so that objects made together lie together.
        for (std::size_t i = kSlotsPerBlock; i-- > 0;) {
            auto *slot = reinterpret_cast<Slot *>(block + i * kSlotBytes);
            slot->next = pool.free;
            pool.free = slot;
        }
    }
};

#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer each object of a pooled class gets memory of its own from the general
// heap, so that the sanitizer's checks and its leak report see every one; the pool is tested on
// its own.
inline constexpr bool kSlabPoolsInUse = false;
#else
inline constexpr bool kSlabPoolsInUse = true;
#endif

// `new` and `delete` of a pooled class: its own objects go through its pool, those of a derived
// class of another size (which the sized delete tells apart) to the general heap.
template <class Class> void *slabAllocate(std::size_t size) {
    if (kSlabPoolsInUse && size == sizeof(Class))
        return SlabPool<sizeof(Class)>::allocate();
    return ::operator new(size);
}
template <class Class> void slabRelease(void *object, std::size_t size) {
    if (kSlabPoolsInUse && size == sizeof(Class))
        SlabPool<sizeof(Class)>::release(object);
    else
        ::operator delete(object);
}

// In a class whose header may include this one: its `new` and `delete` go through its pool, and
// placement new stays as it is.
#define HALVEX_SLAB_POOLED(Class)                                                                  \
    static void *operator new(std::size_t size) {                                                  \
        return slabAllocate<Class>(size);                                                          \
    }                                                                                              \
    static void *operator new(std::size_t, void *place) noexcept {                                 \
        return place;                                                                              \
    }                                                                                              \
    static void operator delete(void *object, std::size_t size) {                                  \
        slabRelease<Class>(object, size);                                                          \
    }

} // namespace halvex

// Where the menu-item and button wrappers handed to add-ins live.
#pragma once

#include <cstddef>
#include <mutex>
#include <new>
#include <type_traits>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define HALVEX_POOL_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define HALVEX_POOL_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define HALVEX_POOL_POISON(address, size) ((void)(address), (void)(size))
#define HALVEX_POOL_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace halvex {

// A wrapper stays after its item is gone, until no add-in that could hold it is loaded
// (AddinInterface.h), so an add-in that inserts and removes many items leaves many behind. Taken
// from the general heap they sit among the items' own memory and split it into small free pieces,
// which every later allocation then searches and merges: with 10^5 of them, inserting and
// removing an item took half again as long. Wrappers of one size share blocks of their own
// instead; a freed slot is reused by the next wrapper, and the blocks go back to the heap once
// every wrapper of that size is gone.
//
// Any thread may take and give back slots. Under AddressSanitizer a free slot is poisoned, so a
// use of a destroyed wrapper is still reported.
template <std::size_t Size> class WrapperPool {
public:
    static void *allocate() {
        State &pool = state();
        std::lock_guard lock(pool.mutex);
        if (!pool.free)
            grow(pool);
        Slot *slot = pool.free;
        HALVEX_POOL_UNPOISON(slot, kSlotBytes);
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
        HALVEX_POOL_POISON(slot, kSlotBytes);
        if (--pool.live > 0)
            return;
        for (void *block : pool.blocks) {
            HALVEX_POOL_UNPOISON(block, kBlockBytes);
            ::operator delete(block);
        }
        pool.blocks.clear();
        pool.free = nullptr;
    }

    // How many blocks the pool holds now.
    static std::size_t blocks() {
        State &pool = state();
        std::lock_guard lock(pool.mutex);
        return pool.blocks.size();
    }

    // A block of 1,024 menu-item wrappers is about 150 KB: the heap maps one that large apart
    // from the rest, and only the pages in use take memory.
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
    // Never destroyed: a wrapper may be freed while statics are torn down.
    static State &state() {
        static State *pool = new State;
        return *pool;
    }

    static void grow(State &pool) {
        auto *block = static_cast<char *>(::operator new(kBlockBytes));
        pool.blocks.push_back(block);
        // Handed out from the block's start, so that wrappers made together lie together.
        for (std::size_t i = kSlotsPerBlock; i-- > 0;) {
            auto *slot = reinterpret_cast<Slot *>(block + i * kSlotBytes);
            slot->next = pool.free;
            pool.free = slot;
        }
        HALVEX_POOL_POISON(block, kBlockBytes);
    }
};

// In a final wrapper class: `new` and `delete` of it go through its pool.
#define HALVEX_WRAPPER_POOLED(Class)                                                               \
    static void *operator new(std::size_t) {                                                       \
        static_assert(std::is_final_v<Class>, "a derived class would have another size");          \
        return WrapperPool<sizeof(Class)>::allocate();                                             \
    }                                                                                              \
    static void operator delete(void *object) {                                                    \
        WrapperPool<sizeof(Class)>::release(object);                                               \
    }

} // namespace halvex

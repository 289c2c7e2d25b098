#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace halvex {

// A hash map from non-zero 64-bit keys to small values, held in one array: open addressing with
// linear probing, at most half full, and deletion by shifting the following entries back, so
// that no tombstones pile up when entries come and go.
//
// The manager keeps an entry here for every live menu item and button an add-in may hand back.
// A node-based map costs an allocation per entry and a pointer chase per lookup; with 10^5 items
// those small allocations were most of the runtime's cost beyond Qt's own.
//
// Key 0 marks a free slot and cannot be stored.
template <class Value> class FlatMap {
public:
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    bool contains(std::uint64_t key) const { return find(key) != nullptr; }

    Value *find(std::uint64_t key) { return const_cast<Value *>(std::as_const(*this).find(key)); }
    const Value *find(std::uint64_t key) const {
        if (key == 0 || slots_.empty())
            return nullptr;
        for (std::size_t i = home(key);; i = next(i)) {
            if (slots_[i].key == key)
                return &slots_[i].value;
            if (slots_[i].key == 0)
                return nullptr;
        }
    }

    // The value of key; a new entry holds Value{}.
    Value &operator[](std::uint64_t key) {
        if (Value *value = find(key))
            return *value;
        if ((size_ + 1) * 2 > slots_.size())
            grow();
        std::size_t i = home(key);
        while (slots_[i].key != 0)
            i = next(i);
        slots_[i].key = key;
        ++size_;
        return slots_[i].value;
    }

    void insert(std::uint64_t key) { (*this)[key]; }

    bool erase(std::uint64_t key) {
        if (key == 0 || slots_.empty())
            return false;
        std::size_t hole = home(key);
        while (slots_[hole].key != key) {
            if (slots_[hole].key == 0)
                return false;
            hole = next(hole);
        }
        // Moves back every following entry that the hole would hide from its own probe.
        for (std::size_t i = next(hole); slots_[i].key != 0; i = next(i)) {
            const std::size_t wanted = home(slots_[i].key);
            const bool reachable =
                hole <= i ? (hole < wanted && wanted <= i) : (hole < wanted || wanted <= i);
            if (!reachable) {
                slots_[hole] = std::move(slots_[i]);
                hole = i;
            }
        }
        slots_[hole] = Slot{};
        --size_;
        return true;
    }

    void clear() {
        slots_.clear();
        size_ = 0;
        shift_ = 64;
    }

    // Calls f(key, value) for every entry, in no particular order. f must not change the map.
    template <class Function> void forEach(Function &&f) const {
        for (const Slot &slot : slots_) {
            if (slot.key != 0)
                f(slot.key, slot.value);
        }
    }

private:
    struct Slot {
        std::uint64_t key = 0;
        [[no_unique_address]] Value value{};
    };

    // Fibonacci hashing: the top bits of the key times 2^64 / golden ratio spread pointers, whose
    // low bits are all alike, over the whole table.
    std::size_t home(std::uint64_t key) const {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> shift_);
    }
    std::size_t next(std::size_t i) const { return (i + 1) & (slots_.size() - 1); }

    void grow() {
        std::vector<Slot> old = std::move(slots_);
        const std::size_t capacity = old.empty() ? 16 : old.size() * 2;
        slots_.assign(capacity, Slot{});
        shift_ = 64;
        for (std::size_t c = capacity; c > 1; c >>= 1)
            --shift_;
        for (Slot &slot : old) {
            if (slot.key == 0)
                continue;
            std::size_t i = home(slot.key);
            while (slots_[i].key != 0)
                i = next(i);
            slots_[i] = std::move(slot);
        }
    }

    std::vector<Slot> slots_;
    std::size_t size_ = 0;
    int shift_ = 64;
};

struct NoValue {};
// A FlatMap without values: one 64-bit word per slot.
using FlatSet = FlatMap<NoValue>;

} // namespace halvex

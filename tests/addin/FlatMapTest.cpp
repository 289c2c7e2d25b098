// The manager's flat hash map, against std::unordered_map as the reference.
#include "addin/FlatMap.h"

#include <gtest/gtest.h>
#include <random>
#include <unordered_map>
#include <vector>

using namespace halvex;

namespace {

// Random inserts, erases and lookups over a small key range, so that the table stays small,
// probes run into each other and wrap around its end, and erasing has to move entries back.
// Keys are spaced like heap addresses, whose low bits are all alike.
TEST(FlatMapTest, AgreesWithAReferenceMapThroughManyChanges) {
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> keyIndex(1, 80);
    std::uniform_int_distribution<int> action(0, 2);
    FlatMap<int> map;
    std::unordered_map<std::uint64_t, int> reference;
    auto keyOf = [](int index) { return 0x7f0000001000ULL + 16ULL * static_cast<unsigned>(index); };

    for (int step = 0; step < 20000; ++step) {
        const std::uint64_t key = keyOf(keyIndex(random));
        switch (action(random)) {
        case 0:
            map[key] = step;
            reference[key] = step;
            break;
        case 1:
            EXPECT_EQ(map.erase(key), reference.erase(key) == 1) << "step " << step;
            break;
        default:
            break;
        }
        ASSERT_EQ(map.size(), reference.size()) << "step " << step;
        for (int i = 1; i <= 80; ++i) {
            const auto it = reference.find(keyOf(i));
            const int *found = map.find(keyOf(i));
            ASSERT_EQ(found != nullptr, it != reference.end()) << "step " << step << " key " << i;
            if (found) {
                ASSERT_EQ(*found, it->second) << "step " << step << " key " << i;
            }
        }
    }

    std::vector<std::uint64_t> visited;
    map.forEach([&](std::uint64_t key, int value) {
        visited.push_back(key);
        EXPECT_EQ(value, reference.at(key));
    });
    EXPECT_EQ(visited.size(), reference.size());
}

TEST(FlatMapTest, GrowsKeepingEveryEntryAndEmptiesAgain) {
    FlatSet set;
    EXPECT_FALSE(set.contains(8));
    EXPECT_FALSE(set.erase(8));
    for (std::uint64_t key = 1; key <= 5000; ++key)
        set.insert(key * 64);
    EXPECT_EQ(set.size(), 5000u);
    for (std::uint64_t key = 1; key <= 5000; ++key)
        ASSERT_TRUE(set.contains(key * 64)) << key;
    EXPECT_FALSE(set.contains(65));
    for (std::uint64_t key = 5000; key >= 1; --key)
        ASSERT_TRUE(set.erase(key * 64)) << key;
    EXPECT_TRUE(set.empty());
    EXPECT_FALSE(set.contains(64));
}

} // namespace

#include "util/hash_slots.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace zarel::test {
namespace {

// A key of 1 to 40 whose hash is one of four, two of them at the very end of the range, so that runs are long,
// mix keys and wrap around the end of the array.
struct KeySlot {
    int key = 0;
    int serial = 0;  // tells apart slots with one key

    bool empty() const { return key == 0; }
    std::uint32_t hash() const { return hashOf(key); }
    static std::uint32_t hashOf(int key) {
        constexpr std::array<std::uint32_t, 4> hashes{0, 0x80000000, 0xfffffff0, 0xffffffff};
        return hashes[key % 4];
    }
};

TEST(HashSlots, FindEverySlotThroughInsertsAndErasesInCrowdedRuns) {
    HashSlots<KeySlot> table;
    std::multimap<int, int> expected;
    std::mt19937 random(7);
    for (int serial = 1; serial <= 3000; ++serial) {
        const int key = 1 + static_cast<int>(random() % 40);
        if (random() % 3 != 0 || expected.empty()) {
            table.insert({key, serial});
            expected.emplace(key, serial);
        } else {
            const auto victim = std::next(expected.begin(), static_cast<long>(random() % expected.size()));
            const KeySlot* slot = table.find(KeySlot::hashOf(victim->first), [&](const KeySlot& s) {
                return s.key == victim->first && s.serial == victim->second;
            });
            ASSERT_NE(slot, nullptr) << "key " << victim->first << " serial " << victim->second;
            table.erase(slot);
            expected.erase(victim);
        }
        ASSERT_EQ(table.size(), expected.size());
        for (int probe = 1; probe <= 40; ++probe) {
            std::multiset<int> found;
            table.forEachInRun(KeySlot::hashOf(probe), [&](const KeySlot& s) {
                if (s.key == probe) found.insert(s.serial);
            });
            std::multiset<int> wanted;
            for (auto [at, end] = expected.equal_range(probe); at != end; ++at) wanted.insert(at->second);
            ASSERT_EQ(found, wanted) << "key " << probe << " after step " << serial;
        }
    }
}

TEST(TextTable, KeepEachTextOnceWhereItWasPut) {
    TextTable<int> table;
    table.reserve(4);
    std::vector<const std::string_view*> places;
    // Texts of many blocks of characters, and one longer than a block.
    const std::string longText(5000, 'x');
    for (int i = 0; i < 1000; ++i) {
        auto& entry = table.findOrAdd(i == 600 ? longText : "n" + std::to_string(i));
        entry.value = i;
        places.push_back(&entry.text);
    }
    EXPECT_EQ(&table.findOrAdd("n17").text, places[17]);
    EXPECT_EQ(table.size(), 1000U);

    table.erase(*table.find("n17"));
    table.erase(*table.find("n500"));
    EXPECT_EQ(table.find("n17"), nullptr);
    EXPECT_EQ(table.find(""), nullptr);
    for (int i = 0; i < 1000; ++i) {
        if (i == 17 || i == 500) continue;
        const auto* entry = table.find(i == 600 ? longText : "n" + std::to_string(i));
        ASSERT_NE(entry, nullptr) << i;
        EXPECT_EQ(&entry->text, places[i]);
        EXPECT_EQ(entry->value, i);
    }

    // A new text takes an erased entry's place, with a fresh value.
    auto& reused = table.findOrAdd("m");
    EXPECT_TRUE(&reused.text == places[17] || &reused.text == places[500]);
    EXPECT_EQ(reused.value, 0);
    EXPECT_EQ(table.size(), 999U);
}

}  // namespace
}  // namespace zarel::test

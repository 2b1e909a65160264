// Open-addressing hash tables: one array of small slots, searched in a line from the slot that a hash picks.
//
// HashSlots holds nothing but its slots. A slot is a small value that knows its 32-bit hash and whether it is empty,
// which its default value is; the caller keeps its records where it likes and puts into a slot what finds one. Slots
// with equal keys may stand side by side. A run of slots ends at an empty one, and erasing shifts the rest of the run
// back, so that no marks of erased slots are left to lengthen later searches.
//
// TextTable keeps texts once each, with a value beside each, in entries that never move: the address of an entry's
// text can stand for the text for as long as the table lives. The characters lie packed in blocks of their own.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace zarel {

template <class Slot>
class HashSlots {
public:
    std::size_t size() const { return count_; }

    // Makes room for that many slots in all, so that filling them moves nothing.
    void reserve(std::size_t count) {
        if (count > limit()) rehash(capacityFor(count));
    }

    // The first slot in the run of the hash that is wanted, or null.
    template <class Wanted>
    const Slot* find(std::uint32_t hash, Wanted wanted) const {
        return findIn(*this, hash, wanted);
    }

    template <class Wanted>
    Slot* find(std::uint32_t hash, Wanted wanted) {
        return findIn(*this, hash, wanted);
    }

    // Every slot of the run of the hash, the empty one that ends it excepted.
    template <class Visit>
    void forEachInRun(std::uint32_t hash, Visit visit) const {
        find(hash, [&](const Slot& slot) {
            visit(slot);
            return false;
        });
    }

    template <class Visit>
    void forEach(Visit visit) const {
        for (const Slot& slot : slots_) {
            if (!slot.empty()) visit(slot);
        }
    }

    void insert(const Slot& slot) {
        if (count_ + 1 > limit()) rehash(std::max(slots_.size() + slots_.size() / 2, capacityFor(count_ + 1)));
        place(slot);
        ++count_;
    }

    // The slot must be one of this table's, as find gave it.
    void erase(const Slot* slot) {
        std::size_t hole = static_cast<std::size_t>(slot - slots_.data());
        // A slot further on may fill the hole when its home does not lie after the hole in its run.
        for (std::size_t at = next(hole); !slots_[at].empty(); at = next(at)) {
            const std::size_t start = home(slots_[at].hash());
            const bool staysPut = hole < at ? hole < start && start <= at : hole < start || start <= at;
            if (staysPut) continue;
            slots_[hole] = slots_[at];
            hole = at;
        }
        slots_[hole] = Slot{};
        --count_;
    }

    void clear() {
        slots_.clear();
        count_ = 0;
    }

private:
    static constexpr std::size_t smallest = 8;

    // At most three slots in four are taken.
    std::size_t limit() const { return slots_.size() - slots_.size() / 4; }
    static std::size_t capacityFor(std::size_t count) { return std::max(smallest, count + count / 3 + 1); }

    // The hash, read as a fraction of 2^32, scaled to the number of slots.
    std::size_t home(std::uint32_t hash) const { return (std::uint64_t{hash} * slots_.size()) >> 32; }
    std::size_t next(std::size_t at) const { return at + 1 == slots_.size() ? 0 : at + 1; }

    template <class Table, class Wanted>
    static auto findIn(Table& table, std::uint32_t hash, Wanted wanted) -> decltype(table.slots_.data()) {
        if (table.slots_.empty()) return nullptr;
        for (std::size_t at = table.home(hash);; at = table.next(at)) {
            auto& slot = table.slots_[at];
            if (slot.empty()) return nullptr;
            if (wanted(std::as_const(slot))) return &slot;
        }
    }

    void place(const Slot& slot) {
        std::size_t at = home(slot.hash());
        while (!slots_[at].empty()) at = next(at);
        slots_[at] = slot;
    }

    void rehash(std::size_t capacity) {
        std::vector<Slot> old(capacity);
        old.swap(slots_);
        for (const Slot& slot : old) {
            if (!slot.empty()) place(slot);
        }
    }

    std::vector<Slot> slots_;
    std::size_t count_ = 0;
};

// The slot of a record that lies in an array of the caller's, by its place there.
struct NumberSlot {
    std::uint32_t hashed = 0;  // the hash of the record's key
    std::uint32_t number = 0;  // the record's place, counted from 1; 0 is an empty slot

    bool empty() const { return number == 0; }
    std::uint32_t hash() const { return hashed; }
};

// 2^64 divided by the golden ratio. Multiplied by it, keys that differ only in their low bits spread over all the bits.
inline constexpr std::uint64_t goldenRatio64 = 0x9e3779b97f4a7c15;

// The 32 bits of a hash table's hash for a text.
inline std::uint32_t textHash(std::string_view text) {
    const std::uint64_t hash = std::hash<std::string_view>{}(text);
    return static_cast<std::uint32_t>(hash ^ (hash >> 32));
}

// The same for an address, whose low bits alone would crowd into few slots.
inline std::uint32_t addressHash(const void* address) {
    return static_cast<std::uint32_t>((std::uint64_t{std::hash<const void*>{}(address)} * goldenRatio64) >> 32);
}

// Characters kept for as long as the store lives. A text never moves once it is in. The store owns its blocks alone
// and frees them together, so a text costs no count of its users, as a deck line's text does.
class TextStore {
public:
    TextStore() = default;
    // The store moved from is left empty: the place where it would write next is the other's now.
    TextStore(TextStore&& other) noexcept { *this = std::move(other); }
    TextStore& operator=(TextStore&& other) noexcept {
        blocks_ = std::move(other.blocks_);
        next_ = std::exchange(other.next_, nullptr);
        left_ = std::exchange(other.left_, 0);
        return *this;
    }
    TextStore(const TextStore&) = delete;
    TextStore& operator=(const TextStore&) = delete;

    std::string_view keep(std::string_view text) {
        if (text.size() > left_) {
            const std::size_t size = std::max(text.size(), blockSize);
            next_ = blocks_.emplace_back(std::make_unique<char[]>(size)).get();
            left_ = size;
        }
        const std::string_view kept(next_, text.size());
        std::copy(text.begin(), text.end(), next_);
        next_ += text.size();
        left_ -= text.size();
        return kept;
    }

private:
    static constexpr std::size_t blockSize = 4096;

    std::vector<std::unique_ptr<char[]>> blocks_;
    char* next_ = nullptr;
    std::size_t left_ = 0;
};

template <class Value>
class TextTable {
public:
    struct Entry {
        std::string_view text;  // in the table's own store
        [[no_unique_address]] Value value{};
    };

    std::size_t size() const { return index_.size(); }

    void reserve(std::size_t count) { index_.reserve(count); }

    const Entry* find(std::string_view text) const { return findIn(*this, text); }
    Entry* find(std::string_view text) { return findIn(*this, text); }

    // The entry of the text, made with a value-initialised value when there is none. Finding it copies nothing.
    Entry& findOrAdd(std::string_view text) {
        if (Entry* entry = find(text)) return *entry;
        std::uint32_t number = 0;
        if (unused_.empty()) {
            entries_.push_back({});
            number = static_cast<std::uint32_t>(entries_.size());
        } else {
            number = unused_.back();
            unused_.pop_back();
        }
        Entry& entry = entries_[number - 1];
        entry = {texts_.keep(text)};
        index_.insert({textHash(text), number});
        return entry;
    }

    // The entry must be this table's. Its place is given to the next new text; its characters stay in the store.
    void erase(const Entry& entry) {
        const Slot* slot =
            index_.find(textHash(entry.text), [&](const Slot& s) { return &entries_[s.number - 1] == &entry; });
        if (!slot) return;
        const std::uint32_t number = slot->number;
        index_.erase(slot);
        entries_[number - 1] = {};
        unused_.push_back(number);
    }

private:
    using Slot = NumberSlot;  // by the place in entries_

    template <class Table>
    static auto findIn(Table& table, std::string_view text) -> decltype(&table.entries_[0]) {
        const std::uint32_t hash = textHash(text);
        const Slot* slot = table.index_.find(
            hash, [&](const Slot& s) { return s.hashed == hash && table.entries_[s.number - 1].text == text; });
        return slot ? &table.entries_[slot->number - 1] : nullptr;
    }

    TextStore texts_;
    std::deque<Entry> entries_;
    std::vector<std::uint32_t> unused_;  // numbers of erased entries
    HashSlots<Slot> index_;
};

}  // namespace zarel

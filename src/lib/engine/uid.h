// Unique identifiers: the names of nodes, models, instances, tasks, jobs and outputs.
//
// The front end keeps one copy of each distinct text, so the engine compares and hashes names by their address.
#pragma once

#include <string>
#include <string_view>

#include "util/hash_slots.h"

namespace zarel {

class Uid {
public:
    Uid() = default;  // no name
    explicit Uid(const std::string_view* interned) : text_(interned) {}

    explicit operator bool() const { return text_ != nullptr; }
    std::string_view text() const { return text_ ? *text_ : std::string_view(); }
    operator std::string_view() const { return text(); }

    bool operator==(const Uid&) const = default;

    std::uint32_t hash() const { return addressHash(text_); }

private:
    const std::string_view* text_ = nullptr;
};

// Records by the identifiers of their names. Several records may bear one name; the index holds only pointers.
template <class Record>
class UidIndex {
public:
    std::size_t size() const { return slots_.size(); }
    void reserve(std::size_t count) { slots_.reserve(count); }
    void add(Uid name, Record* record) { slots_.insert({name, record}); }

    // One of the records of the name, or null.
    Record* find(Uid name) const {
        const Slot* slot = slots_.find(name.hash(), [&](const Slot& s) { return s.name == name; });
        return slot ? slot->record : nullptr;
    }

    bool contains(Uid name) const { return find(name) != nullptr; }

    // Calls visit(record) for each record of the name, in no set order.
    template <class Visit>
    void forEachNamed(Uid name, Visit visit) const {
        slots_.forEachInRun(name.hash(), [&](const Slot& s) {
            if (s.name == name) visit(*s.record);
        });
    }

    // Calls visit(name, record) for all.
    template <class Visit>
    void forEach(Visit visit) const {
        slots_.forEach([&](const Slot& s) { visit(s.name, *s.record); });
    }

    // Takes out that record under that name, when it is there.
    void erase(Uid name, const Record* record) {
        const Slot* slot =
            slots_.find(name.hash(), [&](const Slot& s) { return s.name == name && s.record == record; });
        if (slot) slots_.erase(slot);
    }

private:
    struct Slot {
        Uid name;
        Record* record = nullptr;  // null in an empty slot

        bool empty() const { return record == nullptr; }
        std::uint32_t hash() const { return name.hash(); }
    };

    HashSlots<Slot> slots_;
};

enum class UidKind { Job = 1, Task = 2, Instance = 4, Model = 8, Node = 16, Output = 32 };

}  // namespace zarel

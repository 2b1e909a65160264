// Unique identifiers: the names of nodes, models, instances, tasks, jobs and outputs.
//
// The front end keeps one copy of each distinct text, so the engine compares and hashes names by their address.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace zarel {

class Uid {
public:
    Uid() = default;  // no name
    explicit Uid(const std::string* interned) : text_(interned) {}

    explicit operator bool() const { return text_ != nullptr; }
    std::string_view text() const { return text_ ? *text_ : std::string_view(); }
    operator std::string_view() const { return text(); }

    bool operator==(const Uid&) const = default;

    struct Hash {
        std::size_t operator()(Uid uid) const noexcept { return std::hash<const std::string*>{}(uid.text_); }
    };

private:
    const std::string* text_ = nullptr;
};

template <class Value>
using UidMap = std::unordered_map<Uid, Value, Uid::Hash>;

enum class UidKind { Job = 1, Task = 2, Instance = 4, Model = 8, Node = 16, Output = 32 };

}  // namespace zarel

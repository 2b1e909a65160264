// The makers of parameter-table rows. A row takes its type from the field or function that it points at:
//
//     using enum ParamFlags;
//     constexpr std::array modelParams{
//         field<&DiodeModel::is>("is", 101, SetAsk),
//         celsius<&DiodeModel::tnom>("tnom", 115, SetAsk | Unlisted),
//         computed<seriesConductance>("cond", 114, Ask),
//     };
#pragma once

#include <algorithm>
#include <array>
#include <type_traits>

#include "engine/constants.h"
#include "engine/params.h"

namespace zarel {

namespace rows {

using enum ParamFlags;

// clang-format off
template <class T> inline constexpr ParamFlags typeOf = None;
template <class T> inline constexpr ParamFlags typeOf<Param<T>> = typeOf<T>;
template <class T> inline constexpr ParamFlags typeOf<std::vector<T>> = List | typeOf<T>;
template <> inline constexpr ParamFlags typeOf<bool> = Flag;
template <> inline constexpr ParamFlags typeOf<int> = Integer;
template <> inline constexpr ParamFlags typeOf<double> = Real;
template <> inline constexpr ParamFlags typeOf<Complex> = ComplexNumber;
template <> inline constexpr ParamFlags typeOf<CircuitNode*> = Node;
template <> inline constexpr ParamFlags typeOf<std::string> = String;
template <> inline constexpr ParamFlags typeOf<Uid> = Instance;
template <> inline constexpr ParamFlags typeOf<ExprTreeRef> = Tree;
// clang-format on

// The alternative of ParamValue that carries a T.
template <class T>
using Carrier = std::conditional_t<std::is_same_v<T, bool>, int, T>;

// The record and the value that a field, a setter or a getter is about.
template <class R, class V>
struct Subject {
    using Record = R;
    using Value = std::remove_cvref_t<V>;
};

template <class Record, class Value>
Subject<Record, Value> ofField(Value Record::*);
template <class Result, class Record, class Value>
Subject<Record, Value> ofSetter(Result (*)(Record&, Value));
template <class Value, class Record, class... Circuit>
Subject<Record, Value> ofGetter(Value (*)(const Record&, const Circuit&...));

template <auto Setter>
ErrorCode setWith(ParamOwner& owner, const ParamValue& value) {
    using Row = decltype(ofSetter(Setter));
    auto& record = static_cast<typename Row::Record&>(owner);
    const auto* carried = std::get_if<Carrier<typename Row::Value>>(&value);
    if (!carried) return BadValue;
    if constexpr (std::is_void_v<decltype(Setter(record, *carried))>) {
        Setter(record, *carried);
        return Ok;
    } else {
        return Setter(record, *carried);
    }
}

template <auto Getter>
ParamValue askWith(const ParamOwner& owner, [[maybe_unused]] const SimCircuit& ckt) {
    using Row = decltype(ofGetter(Getter));
    using Answer = Carrier<typename Row::Value>;
    const auto& record = static_cast<const typename Row::Record&>(owner);
    if constexpr (requires { Getter(record); }) {
        return Answer(Getter(record));
    } else {
        return Answer(Getter(record, ckt));
    }
}

// ReadsCircuit for a getter that takes the circuit as well as the record.
template <auto Getter>
constexpr ParamFlags circuitUse() {
    using Record = typename decltype(ofGetter(Getter))::Record;
    if constexpr (requires(const Record& record) { Getter(record); }) {
        return None;
    } else {
        return ReadsCircuit;
    }
}

template <class T>
T plainValue(const T&);
template <class T>
T plainValue(const Param<T>&);

// Setter and getter of the field that a path of member pointers leads to.
template <auto First, auto... Rest>
struct FieldAccess {
    using Record = typename decltype(ofField(First))::Record;
    static auto& in(auto& record) { return ((record.*First).*....*Rest); }
    using Value = decltype(plainValue(in(std::declval<Record&>())));

    static Value get(const Record& record) { return in(record); }
    static void set(Record& record, const Value& value) {
        if constexpr (requires { in(record).given; }) {
            in(record).set(value);
        } else {
            in(record) = value;
        }
    }

    static double getCelsius(const Record& record) { return get(record) - zeroCelsius; }
    static void setCelsius(Record& record, double celsius) { set(record, celsius + zeroCelsius); }
};

template <class T>
void ignore(ParamOwner&, T) {}

template <class T>
T zero(const ParamOwner&) {
    return {};
}

}  // namespace rows

// A parameter with a rule. The setter is `void or ErrorCode (Record&, Value)`; the getter, if there is one, is
// `Value (const Record&)` or `Value (const Record&, const SimCircuit&)`. Each is used only when the flags allow it.
template <auto Setter, auto Getter = nullptr>
constexpr ParamInfo ruled(std::string_view keyword, int id, ParamFlags use, std::string_view description = {}) {
    ParamInfo row{keyword, id, use | rows::typeOf<typename decltype(rows::ofSetter(Setter))::Value>, description};
    if (has(use, ParamFlags::Set)) row.set = rows::setWith<Setter>;
    if constexpr (!std::is_null_pointer_v<decltype(Getter)>) {
        if (has(use, ParamFlags::Ask)) {
            row.ask = rows::askWith<Getter>;
            row.flags |= rows::circuitUse<Getter>();
        }
    }
    return row;
}

// A value that can only be asked.
template <auto Getter>
constexpr ParamInfo computed(std::string_view keyword, int id, ParamFlags use, std::string_view description = {}) {
    const ParamFlags type = rows::typeOf<typename decltype(rows::ofGetter(Getter))::Value>;
    return {keyword, id, use | type | rows::circuitUse<Getter>(), description, nullptr, rows::askWith<Getter>};
}

// A field, plain or Param. Several member pointers lead into a nested record.
template <auto... Path>
constexpr ParamInfo field(std::string_view keyword, int id, ParamFlags use, std::string_view description = {}) {
    using Access = rows::FieldAccess<Path...>;
    return ruled<Access::set, Access::get>(keyword, id, use, description);
}

// A temperature that is kept in kelvin, but given and asked in degrees Celsius.
template <auto... Path>
constexpr ParamInfo celsius(std::string_view keyword, int id, ParamFlags use, std::string_view description = {}) {
    using Access = rows::FieldAccess<Path...>;
    return ruled<Access::setCelsius, Access::getCelsius>(keyword, id, use, description);
}

// A parameter that is accepted but has no effect, and answers 0.
template <class T>
constexpr ParamInfo inert(std::string_view keyword, int id, ParamFlags use, std::string_view description = {}) {
    return ruled<rows::ignore<T>, rows::zero<T>>(keyword, id, use, description);
}

// One table made of several runs of rows.
template <std::size_t... Sizes>
constexpr auto joinRows(const std::array<ParamInfo, Sizes>&... runs) {
    std::array<ParamInfo, (Sizes + ...)> table{};
    auto end = table.begin();
    ((end = std::copy(runs.begin(), runs.end(), end)), ...);
    return table;
}

}  // namespace zarel

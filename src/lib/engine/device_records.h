// A device type's view of its own records: the one place where the common heads become the type's records again.
//
// An instance record names the record of its model, as in `using Model = DiodeModel;`.
#pragma once

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

#include "engine/device.h"

namespace zarel {

namespace records {

// A model with the memory of its instances. They lie together in blocks that double in size and never move.
template <class Instance>
struct ModelWithInstances : Instance::Model {
    std::vector<std::vector<Instance>> blocks;
};

template <class Instance>
std::shared_ptr<DeviceModel> newModel() {
    return std::make_shared<ModelWithInstances<Instance>>();
}

template <class Instance>
DeviceInstance& newInstance(DeviceModel& model) {
    constexpr std::size_t largestBlock = 1024;
    auto& blocks = static_cast<ModelWithInstances<Instance>&>(model).blocks;
    if (blocks.empty() || blocks.back().size() == blocks.back().capacity()) {
        blocks.emplace_back().reserve(std::clamp<std::size_t>(model.instances.size(), 1, largestBlock));
    }
    return blocks.back().emplace_back();
}

// The records behind a list of pointers to their heads, from the last to the first.
template <class Record, class Pointers>
class NewestFirst {
public:
    struct Iterator {
        typename Pointers::const_reverse_iterator at;

        Record& operator*() const { return static_cast<Record&>(**at); }
        void operator++() { ++at; }
        bool operator==(const Iterator&) const = default;
    };

    explicit NewestFirst(const Pointers& pointers) : pointers_(pointers) {}
    Iterator begin() const { return {pointers_.rbegin()}; }
    Iterator end() const { return {pointers_.rend()}; }

private:
    const Pointers& pointers_;
};

// Every instance of every model of a list, each with its model. It is its own iterator.
template <class Instance>
class AllInstances {
public:
    struct Entry {
        typename Instance::Model& model;
        Instance& instance;
    };

    explicit AllInstances(const ModelList& models) : models_(models), modelsLeft_(models.size()) { findInstances(); }
    AllInstances begin() const { return *this; }
    std::default_sentinel_t end() const { return {}; }

    bool operator==(std::default_sentinel_t) const { return instancesLeft_ == 0; }
    Entry operator*() const {
        return {static_cast<typename Instance::Model&>(*model_),
                static_cast<Instance&>(*model_->instances[instancesLeft_ - 1])};
    }
    void operator++() {
        --instancesLeft_;
        findInstances();
    }

private:
    void findInstances() {
        while (instancesLeft_ == 0 && modelsLeft_ > 0) {
            model_ = models_[--modelsLeft_].get();
            instancesLeft_ = model_->instances.size();
        }
    }

    const ModelList& models_;
    std::size_t modelsLeft_;
    DeviceModel* model_ = nullptr;
    std::size_t instancesLeft_ = 0;
};

}  // namespace records

// The `records` slot of the type whose instance record this is.
template <class Instance>
inline constexpr RecordMakers recordsOf{records::newModel<Instance>, records::newInstance<Instance>};

// for (DiodeModel& model : modelsOf<DiodeModel>(models))
template <class Model>
auto modelsOf(const ModelList& models) {
    return records::NewestFirst<Model, ModelList>(models);
}

// for (DiodeInstance& diode : instancesOf<DiodeInstance>(model))
template <class Instance>
auto instancesOf(const DeviceModel& model) {
    return records::NewestFirst<Instance, std::vector<DeviceInstance*>>(model.instances);
}

// for (auto [model, diode] : instancesOf<DiodeInstance>(models))
template <class Instance>
auto instancesOf(const ModelList& models) {
    return records::AllInstances<Instance>(models);
}

template <class Instance>
const typename Instance::Model& modelOf(const Instance& instance) {
    return static_cast<const typename Instance::Model&>(*instance.model);
}

// The whole record of an instance whose type the caller knows.
template <class Instance>
Instance& recordOf(DeviceInstance& instance) {
    return static_cast<Instance&>(instance);
}

}  // namespace zarel

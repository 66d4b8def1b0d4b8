#pragma once
// Base of settings assets: engine-owned objects outside scenes, read from data/assets/NAME.json and shared by name
// through the catalogue. A subclass registers its fields with ZK_REFLECT(MyAsset, engine::ScriptableAsset).

#include "engine/core/Object.h"

#include <string>

namespace engine
{

class ScriptableAsset : public Object
{
public:
    // The catalogue name the asset was loaded under ("Configs SO").
    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

protected:
    ScriptableAsset() = default;

private:
    std::string name_;
};

} // namespace engine

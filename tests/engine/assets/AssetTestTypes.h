#pragma once
// Test components, settings assets and a temporary data directory shared by the asset tests.

#include "engine/assets/ScriptableAsset.h"
#include "engine/core/Component.h"
#include "engine/core/EditorEvent.h"
#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "tests/testkit/TempDir.h"
#include "tests/testkit/TestWorld.h"

#include <filesystem>
#include <string>
#include <vector>

namespace assets_test
{

// Lifecycle calls of every probe, in order: "Awake A", "OnEnable A/B", ...
std::vector<std::string>& Journal();

class AssetTestSettings : public engine::ScriptableAsset
{
public:
    int level = 0;
    std::string title;
    engine::Ref<AssetTestSettings> other;
};

class AssetOtherSettings : public engine::ScriptableAsset
{
};

struct AssetTestRecord
{
    int hp = 0;
    std::string id;
};

class AssetProbe : public engine::Behaviour
{
public:
    int count = 0;
    std::string label;
    engine::Vector3 offset;
    std::vector<AssetTestRecord> records;
    engine::Ref<engine::SceneObject> target;
    engine::Ref<AssetProbe> peer;
    engine::Ref<engine::Transform> anchor;
    engine::Ref<AssetTestSettings> settings;
    engine::Ref<engine::SceneObject> prefab;
    engine::EditorEvent<> onFire;

    int fired = 0;
    // What Awake saw.
    int awakeCount = -1;
    std::string awakePeer; // "Path#count" of the peer, or "none"

    void Fire() { ++fired; }

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

    // "A/B" for a child B of A.
    std::string Path() const;
};

// Registered nowhere: Instantiate cannot copy it.
class UnregisteredProbe : public engine::Behaviour
{
};

// The object at "Root/Child" among a scene's roots; none when there is none.
engine::SceneObject* FindIn(const engine::Scene& scene, std::string_view path);

// A fresh engine with the data directory pointed at a temporary directory that the test fills.
class AssetsWorld : public zk::testkit::TestWorld
{
protected:
    AssetsWorld();
    ~AssetsWorld() override;

    // Writes `text` to `relative` under the data directory, making folders.
    void Write(const std::string& relative, const std::string& text);
    const std::filesystem::path& dir() const { return dir_; }
    std::string FileOf(const std::string& relative) const { return (dir_ / relative).string(); }

private:
    zk::testkit::TempDir dir_{"zk_assets_"};
    std::filesystem::path previousDir_;
};

} // namespace assets_test

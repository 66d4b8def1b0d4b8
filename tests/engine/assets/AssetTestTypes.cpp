/*
 * Registers the test types with reflection, so that JSON files can name them and their fields, and
 * gives the asset tests one shared log of lifecycle calls. Probes append to that log from their
 * callbacks. Constructing the fixture points the loader at a temporary directory and clears the
 * log; destroying it puts the earlier directory back. A test writes its JSON first, then loads it,
 * finds objects by path and compares the log with the calls it expects.
 */
#include "tests/engine/assets/AssetTestTypes.h"

#include "engine/assets/DataLoader.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"

#include <fstream>

namespace assets_test
{

std::vector<std::string>& Journal()
{
    // One list serves the whole process and outlives each test, so a test that builds no
    // AssetsWorld starts with whatever the last one left.
    static std::vector<std::string> lines;
    return lines;
}

std::string AssetProbe::Path() const
{
    std::string path = gameObject().name();
    // Walks up to the root and puts each ancestor in front: a child B of A starts as "B" and
    // becomes "A/B".
    for (const engine::Transform* p = transform().parent(); p; p = p->parent())
        path = p->gameObject().name() + "/" + path;
    return path;
}

void AssetProbe::Awake()
{
    // Taken at this moment so that a test can tell fields filled before Awake from fields filled
    // later. A peer C whose count is already 5 gives "C#5"; one not yet read would give "C#0".
    awakeCount = count;
    awakePeer = peer ? peer->Path() + "#" + std::to_string(peer->count) : "none";
    Journal().push_back("Awake " + Path());
}
void AssetProbe::OnEnable()
{
    Journal().push_back("OnEnable " + Path());
}
void AssetProbe::Start()
{
    Journal().push_back("Start " + Path());
}
void AssetProbe::OnDisable()
{
    Journal().push_back("OnDisable " + Path());
}
void AssetProbe::OnDestroy()
{
    // The peer is still there during a teardown, even when it is torn down too.
    Journal().push_back("OnDestroy " + Path() + (peer ? " peer=" + peer->Path() : ""));
}

// The quoted names are the keys used in the JSON and in the expected error lines, so renaming one
// here breaks the test data.
ZK_REFLECT(AssetTestSettings, engine::ScriptableAsset)
    .field("level", &AssetTestSettings::level)
    .field("title", &AssetTestSettings::title)
    .field("other", &AssetTestSettings::other);
ZK_REFLECT(AssetOtherSettings, engine::ScriptableAsset);
ZK_REFLECT(AssetTestRecord).field("hp", &AssetTestRecord::hp).field("id", &AssetTestRecord::id);
ZK_REFLECT(AssetProbe, engine::Behaviour)
    .field("count", &AssetProbe::count)
    .field("label", &AssetProbe::label)
    .field("offset", &AssetProbe::offset)
    .field("records", &AssetProbe::records)
    .field("target", &AssetProbe::target)
    .field("peer", &AssetProbe::peer)
    .field("anchor", &AssetProbe::anchor)
    .field("settings", &AssetProbe::settings)
    .field("prefab", &AssetProbe::prefab)
    .field("onFire", &AssetProbe::onFire)
    .method("Fire", &AssetProbe::Fire);

engine::SceneObject* FindIn(const engine::Scene& scene, std::string_view path)
{
    // Without a slash this is npos, and substr(0, npos) compares the whole path. For "A/B" the
    // root must be named "A" and "B" is looked up below it. The first root with a matching name
    // decides, even when a later root has the same name.
    const size_t slash = path.find('/');
    for (engine::SceneObject* root : scene.GetRootGameObjects())
        if (root->name() == path.substr(0, slash))
        {
            if (slash == std::string_view::npos) return root;
            engine::Transform* t = root->transform().Find(path.substr(slash + 1));
            return t ? &t->gameObject() : nullptr;
        }
    return nullptr;
}

// The old directory is read in the initializer list, before the body replaces it; the destructor
// needs that value.
AssetsWorld::AssetsWorld() : previousDir_(engine::DataLoader::dataDirectory())
{
    engine::DataLoader::SetDataDirectory(dir_);
    Journal().clear();
}

AssetsWorld::~AssetsWorld()
{
    engine::DataLoader::SetDataDirectory(previousDir_);
}

void AssetsWorld::Write(const std::string& relative, const std::string& text)
{
    const auto path = dir_ / relative;
    // An ofstream makes no folders itself. It does truncate, so writing the same path again
    // replaces the earlier text.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

} // namespace assets_test

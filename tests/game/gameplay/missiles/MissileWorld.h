#pragma once
// A world for missile tests: the pool "Citizen" with an "IronMissile" (the game's shape: a gravity-free body, tag
// "Missile", a forward trigger capsule 1.4 m long) and a "YellowRocketImpact", and targets with hit points.

#include "addons/pools/SpawnPool.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/gameplay/AutoDespawn.h"
#include "game/gameplay/missiles/HitPoint.h"
#include "game/gameplay/missiles/MissileScript.h"
#include "tests/testkit/TestWorld.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace missile_test
{

class StepCounter final : public engine::Behaviour
{
public:
    int steps = 0;
    engine::Ref<engine::Transform> watch; // its position is recorded at every step
    std::vector<engine::Vector3> path;
    void FixedUpdate() override
    {
        ++steps;
        if (watch && watch->gameObject().activeInHierarchy()) path.push_back(watch->position());
    }
};

class MissileWorld : public zk::testkit::TestWorld
{
protected:
    MissileWorld()
    {
        missile = &MakeMissileTemplate<MissileScript>("IronMissile");
        impact = &engine().CreateObject("YellowRocketImpact", &engine().prototypeScene());
        impact->AddComponent<AutoDespawn>();
        MakePool({missile, impact});
        counter = &Make("Steps").AddComponent<StepCounter>();
    }

    // A pool "Citizen" of the templates, the one missiles use from now on.
    void MakePool(std::initializer_list<engine::SceneObject*> templates)
    {
        engine::SceneObject& host = Make("Pool");
        host.SetActive(false);
        pool = &host.AddComponent<addons::pools::SpawnPool>();
        for (engine::SceneObject* t : templates)
            pool->items.push_back({engine::Ref<engine::SceneObject>(*t), 2});
        host.SetActive(true);
    }

    // A missile template of form T in the prototype scene.
    template <class T> engine::SceneObject& MakeMissileTemplate(std::string name)
    {
        engine::SceneObject& m = engine().CreateObject(std::move(name), &engine().prototypeScene());
        m.SetTag("Missile");
        m.AddComponent<engine::Rigidbody>().SetUseGravity(false);
        auto& capsule = m.AddComponent<engine::CapsuleCollider>();
        capsule.SetDirection(2);
        capsule.SetRadius(0.15f);
        capsule.SetHeight(1.4f);
        capsule.SetCenter({0, 0, 0.55f});
        m.AddComponent<T>();
        return m;
    }

    // A 1 m box at the position with the tag, and hit points unless `withHitPoint` is false.
    engine::SceneObject& Target(const engine::Vector3& at, const std::string& tag = "Enemy", bool withHitPoint = true)
    {
        engine::SceneObject& t = Make(tag + "Target");
        t.SetTag(tag);
        t.transform().SetPosition(at);
        t.AddComponent<engine::BoxCollider>().SetSize({1, 1, 1});
        if (withHitPoint) t.AddComponent<HitPoint>();
        return t;
    }

    MissileScript& Launch(const engine::Vector3& at = {},
                          const engine::Quaternion& rotation = engine::Quaternion::identity())
    {
        return *pool->Spawn("IronMissile", at, rotation)->GetComponent<MissileScript>();
    }

    int Spawned(const char* item) const { return pool->SpawnedCount(item); }

    // Physics steps run so far.
    int Steps() const { return counter->steps; }

    engine::SceneObject* missile = nullptr;
    engine::SceneObject* impact = nullptr;
    addons::pools::SpawnPool* pool = nullptr;
    StepCounter* counter = nullptr;
};

} // namespace missile_test

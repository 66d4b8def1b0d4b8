/*
 * Builds small physics scenes on top of TestWorld and lets a test advance them by whole fixed
 * steps. A test places static boxes and sphere bodies, runs Steps, and then reads transforms,
 * queries or a ContactRecorder attached to one of the objects. The recorder turns callbacks into
 * strings in arrival order, so a sequence can be compared or one event counted. The object
 * builders set layer and position before adding components, so a collider or body is created where
 * it belongs.
 */
#pragma once
// Scene helpers for the physics tests: static boxes, bodies, and a behaviour that records contact callbacks.

#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/testkit/TestWorld.h"

#include <string>
#include <vector>

namespace engine::physics_test
{

// Records every contact callback as "Kind:OtherName".
class ContactRecorder final : public Behaviour
{
public:
    std::vector<std::string> events;
    // Filled by the collision callbacks only, so its indices stop matching those of events once a
    // trigger callback has been recorded.
    std::vector<Collision> collisions;

    void OnTriggerEnter(Collider& other) override { Add("TriggerEnter", other); }
    void OnTriggerStay(Collider& other) override { Add("TriggerStay", other); }
    void OnTriggerExit(Collider& other) override { Add("TriggerExit", other); }
    void OnCollisionEnter(const Collision& c) override { AddCollision("CollisionEnter", c); }
    void OnCollisionStay(const Collision& c) override { AddCollision("CollisionStay", c); }
    void OnCollisionExit(const Collision& c) override { AddCollision("CollisionExit", c); }

    // The whole string must match: "CollisionEnter:Floor" is counted, a bare "CollisionEnter"
    // gives 0.
    int Count(const std::string& event) const
    {
        int n = 0;
        for (const auto& e : events)
            n += e == event;
        return n;
    }

private:
    void Add(const char* kind, Collider& other)
    {
        events.push_back(std::string(kind) + ":" + other.gameObject().name());
    }
    void AddCollision(const char* kind, const Collision& c)
    {
        // A collision may come without an object, and is then recorded as "CollisionExit:?" or the
        // like.
        events.push_back(std::string(kind) + ":" + (c.gameObject() ? c.gameObject()->name() : "?"));
        collisions.push_back(c);
    }
};

class PhysicsFixture : public zk::testkit::TestWorld
{
protected:
    static constexpr double kStep = 0.02; // one frame = one fixed step

    SceneObject& StaticBox(const std::string& name, const Vector3& position, const Vector3& size, int layer = 0)
    {
        SceneObject& o = Make(name);
        o.SetLayer(layer);
        o.transform().SetPosition(position);
        o.AddComponent<BoxCollider>().SetSize(size);
        return o;
    }

    // A dynamic sphere body.
    Rigidbody& Ball(const std::string& name, const Vector3& position, float radius = 0.5f, int layer = 0)
    {
        SceneObject& o = Make(name);
        o.SetLayer(layer);
        o.transform().SetPosition(position);
        o.AddComponent<SphereCollider>().SetRadius(radius);
        return o.AddComponent<Rigidbody>();
    }

    // A 20 x 1 x 20 floor whose top face is at y = 0.
    SceneObject& Floor(int layer = 0) { return StaticBox("Floor", {0, -0.5f, 0}, {20, 1, 20}, layer); }

    // Steps(50) is one simulated second, 50 x 0.02.
    void Steps(int n) { StepFrames(n, kStep); }
    PhysicsWorld& world() { return engine().Service<PhysicsWorld>(); }
};

} // namespace engine::physics_test

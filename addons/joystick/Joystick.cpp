#include "addons/joystick/Joystick.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Canvas.h"

#include <vector>

namespace addons::joystick
{
namespace
{
// Every stick made and not yet freed (components are made and attached in one step); never freed itself, so
// sticks freed at exit still find it.
std::vector<Joystick*>& Sticks()
{
    static auto* sticks = new std::vector<Joystick*>();
    return *sticks;
}
} // namespace

Joystick::Joystick()
{
    Sticks().push_back(this);
}

Joystick::~Joystick()
{
    std::erase(Sticks(), this);
}

void Joystick::Reset()
{
    held_ = false;
    value_ = {0, 0};
    if (handle) handle->SetAnchoredPosition({0, 0});
}

Joystick* Joystick::Find(std::string_view name)
{
    // No stick or one that could answer (the usual cases: the stick hidden, or shown) needs no walk over the
    // scenes; several are ordered by the walk.
    const engine::Scene* prototypes = &engine::Engine::Current().prototypeScene();
    Joystick* only = nullptr;
    int candidates = 0;
    for (Joystick* j : Sticks())
    {
        const engine::SceneObject& o = j->gameObject();
        if (o.scene() != nullptr && o.scene() != prototypes && o.activeInHierarchy() && j->joystickName == name)
        {
            only = j;
            ++candidates;
        }
    }
    if (candidates < 2) return only;
    Joystick* found = nullptr;
    for (Joystick* j : engine::FindAll<Joystick>())
        if (j->joystickName == name) found = j;
    return found;
}

void Joystick::OnPointerDown(engine::PointerEventData& e)
{
    held_ = true;
    pointerId_ = e.pointerId;
    SetOffset({0, 0});
}

void Joystick::OnDrag(engine::PointerEventData& e)
{
    if (!held_ || e.pointerId != pointerId_) return;
    const engine::Canvas* canvas = GetComponentInParent<engine::Canvas>();
    const float scale = canvas && canvas->scaleFactor() > 0 ? canvas->scaleFactor() : 1.0f;
    SetOffset((e.position - e.pressPosition) / scale);
}

void Joystick::OnPointerUp(engine::PointerEventData& e)
{
    if (e.pointerId == pointerId_) Reset();
}

void Joystick::SetOffset(const engine::Vector2& canvasOffset)
{
    const float range = movementRange > 0 ? movementRange : 1.0f;
    value_ = {engine::Mathf::Clamp(canvasOffset.x / range, -1.0f, 1.0f),
              engine::Mathf::Clamp(canvasOffset.y / range, -1.0f, 1.0f)};
    if (handle) handle->SetAnchoredPosition(value_ * range);
}

ZK_REFLECT(Joystick, engine::Behaviour)
    .field("joystickName", &Joystick::joystickName)
    .field("movementRange", &Joystick::movementRange)
    .field("handle", &Joystick::handle)
    .method("Reset", &Joystick::Reset);

} // namespace addons::joystick

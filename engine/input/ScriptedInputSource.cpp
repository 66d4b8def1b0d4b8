/*
 * Plays scripted key, finger and axis changes back as per-frame input. The public calls only build
 * a Change and pass it to Schedule, which picks the frame batch it belongs to. Sample takes one
 * batch off the front, runs it through Apply to update the held state, then merges that state into
 * the snapshot. Held keys, contacts and axes persist between samples, and the queries read them,
 * so a change still in the queue is not visible yet.
 */
#include "engine/input/ScriptedInputSource.h"

#include <algorithm>

namespace engine
{

// Down and up of one key count as the same control, as do down, move and up of one finger, because
// the kinds are first reduced to a family and then compared by that family's identifier.
bool ScriptedInputSource::Change::SameControl(const Change& other) const
{
    const auto family = [](Kind k)
    {
        switch (k)
        {
        case Kind::KeyDown:
        case Kind::KeyUp:
            return 0;
        case Kind::TouchDown:
        case Kind::TouchMove:
        case Kind::TouchUp:
            return 1;
        default:
            return 2;
        }
    };
    const int f = family(kind);
    if (f != family(other.kind)) return false;
    switch (f)
    {
    case 0:
        return key == other.key;
    case 1:
        return fingerId == other.fingerId;
    default:
        return axis == other.axis;
    }
}

void ScriptedInputSource::KeyDown(KeyCode key)
{
    Schedule({Change::Kind::KeyDown, key});
}
void ScriptedInputSource::KeyUp(KeyCode key)
{
    Schedule({Change::Kind::KeyUp, key});
}

void ScriptedInputSource::KeyPress(KeyCode key)
{
    KeyDown(key);
    KeyUp(key);
}

void ScriptedInputSource::TouchDown(int fingerId, const Vector2& pixels)
{
    Schedule({Change::Kind::TouchDown, KeyCode::None, fingerId, pixels});
}

void ScriptedInputSource::TouchMove(int fingerId, const Vector2& pixels)
{
    Schedule({Change::Kind::TouchMove, KeyCode::None, fingerId, pixels});
}

void ScriptedInputSource::TouchUp(int fingerId)
{
    Schedule({Change::Kind::TouchUp, KeyCode::None, fingerId});
}

void ScriptedInputSource::Tap(int fingerId, const Vector2& pixels)
{
    TouchDown(fingerId, pixels);
    TouchUp(fingerId);
}

void ScriptedInputSource::SetAxis(std::string_view axis, float value)
{
    Change c{Change::Kind::AxisSet};
    c.axis = std::string(axis);
    c.value = value;
    Schedule(std::move(c));
}

void ScriptedInputSource::ClearAxis(std::string_view axis)
{
    Change c{Change::Kind::AxisClear};
    c.axis = std::string(axis);
    Schedule(std::move(c));
}

// The range test comes first because bitset::test throws on an index past the end; such codes read
// as not held.
bool ScriptedInputSource::IsHeld(KeyCode key) const
{
    const int i = static_cast<int>(key);
    return i > 0 && i < kKeyCodeCount && keys_.test(static_cast<size_t>(i));
}

bool ScriptedInputSource::IsTouching(int fingerId) const
{
    return std::any_of(contacts_.begin(), contacts_.end(), [&](const auto& c) { return c.fingerId == fingerId; });
}

void ScriptedInputSource::Clear()
{
    batches_.clear();
    keys_.reset();
    contacts_.clear();
    axes_.clear();
}

void ScriptedInputSource::Schedule(Change change)
{
    // After the last queued change of the same control, so each frame sees at most one change of it.
    size_t at = 0;
    // Searches from the back to find the latest batch touching this control. With finger 1 down in
    // batch 0 and up in batch 1, another down of it goes to batch 2, while an unrelated key queued
    // after them still goes to batch 0.
    for (size_t i = batches_.size(); i-- > 0;)
        if (std::any_of(batches_[i].begin(), batches_[i].end(), [&](const Change& c) { return c.SameControl(change); }))
        {
            at = i + 1;
            break;
        }
    while (batches_.size() <= at)
        batches_.emplace_back();
    batches_[at].push_back(std::move(change));
}

void ScriptedInputSource::Apply(const Change& change)
{
    const auto finger =
        std::find_if(contacts_.begin(), contacts_.end(), [&](const auto& c) { return c.fingerId == change.fingerId; });
    switch (change.kind)
    {
    case Change::Kind::KeyDown:
    case Change::Kind::KeyUp:
        if (const int i = static_cast<int>(change.key); i > 0 && i < kKeyCodeCount)
            keys_.set(static_cast<size_t>(i), change.kind == Change::Kind::KeyDown);
        break;
    case Change::Kind::TouchDown:
    case Change::Kind::TouchMove:
        // A second down of a finger already touching only moves its contact, which keeps one
        // contact per finger. A move of a finger that is not down is dropped.
        if (finger != contacts_.end())
            finger->position = change.position;
        else if (change.kind == Change::Kind::TouchDown)
            contacts_.push_back({change.fingerId, change.position});
        break;
    case Change::Kind::TouchUp:
        if (finger != contacts_.end()) contacts_.erase(finger);
        break;
    case Change::Kind::AxisSet:
        axes_.insert_or_assign(change.axis, change.value);
        break;
    case Change::Kind::AxisClear:
        if (auto it = axes_.find(change.axis); it != axes_.end()) axes_.erase(it);
        break;
    }
}

void ScriptedInputSource::Sample(InputSnapshot& state)
{
    if (!batches_.empty())
    {
        const std::vector<Change> batch = std::move(batches_.front());
        batches_.pop_front();
        for (const Change& c : batch)
            Apply(c);
    }
    // Runs even when the queue is empty, so held input is reported every frame. Keys and contacts
    // are added to what the snapshot already has, while an axis of the same name is overwritten.
    state.keys |= keys_;
    state.contacts.insert(state.contacts.end(), contacts_.begin(), contacts_.end());
    for (const auto& [name, value] : axes_)
        state.axes.insert_or_assign(name, value);
}

} // namespace engine

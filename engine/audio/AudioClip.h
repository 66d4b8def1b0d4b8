#pragma once
// Clip metadata: a name and a length. Read from data/clips/NAME.json ({"name": "click", "length": 0.25}) or made
// in code; engine-owned, shared by name.

#include "engine/core/Object.h"

#include <string>
#include <string_view>

namespace engine
{

template <class T> struct FieldAccess;

class AudioClip final : public Object
{
public:
    const std::string& name() const { return name_; }
    // Seconds at pitch 1.
    float length() const { return length_; }

    // The clip of data/clips/NAME.json, read once per engine; none (with an error) when missing or malformed.
    static AudioClip* Load(std::string_view name);
    // A new engine-owned clip.
    static AudioClip& Create(std::string name, float lengthSeconds);

private:
    friend struct FieldAccess<AudioClip>;
    std::string name_;
    float length_ = 0;
};

} // namespace engine

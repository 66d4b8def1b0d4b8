#pragma once
// Types a text into a UI text one character (UTF-8 code point) at a time, in real time: the time scale never
// slows it, so it also types while the game is frozen. A new ShowText restarts from the first character.

#include "engine/core/Component.h"
#include "engine/ui/Text.h"

#include <string>

namespace addons::text
{

class Typewriter : public engine::Behaviour
{
public:
    static constexpr float kSecondsPerCharacter = 0.03f;

    // Clears the text and types `text` in; a typing in progress is dropped.
    void ShowText(std::string text);
    // Types the rest at once.
    void Complete();
    bool isTyping() const { return typing_.IsRunning(); }

    // The text typed into; none: the UI text on this object.
    engine::Ref<engine::TextBase> target;

private:
    engine::Routine Type();
    engine::TextBase* Target();

    std::string full_;
    std::vector<size_t> cuts_; // byte length after each character
    engine::RoutineHandle typing_;
};

} // namespace addons::text

#include "addons/text/Typewriter.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

#include <algorithm>
#include <cmath>

namespace addons::text
{

namespace
{
// Byte lengths of the prefixes ending after each code point (continuation bytes never start one).
std::vector<size_t> CharacterCuts(const std::string& text)
{
    std::vector<size_t> cuts;
    for (size_t i = 1; i <= text.size(); ++i)
        if (i == text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) cuts.push_back(i);
    return cuts;
}

double UnscaledNow()
{
    return engine::Engine::Current().time().unscaledTime;
}
} // namespace

engine::TextBase* Typewriter::Target()
{
    if (!target) target = GetComponent<engine::TextBase>();
    return target.Get();
}

void Typewriter::ShowText(std::string text)
{
    StopRoutine(typing_);
    full_ = std::move(text);
    cuts_ = CharacterCuts(full_);
    if (!Target())
    {
        engine::Log::Warningf("Typewriter on {}: no text to type into", name());
        return;
    }
    if (!isActiveAndEnabled()) // nothing types on an inactive object: the text stands whole
    {
        Complete();
        return;
    }
    typing_ = StartRoutine(Type());
}

void Typewriter::Complete()
{
    StopRoutine(typing_);
    if (engine::TextBase* t = Target()) t->SetText(full_);
}

engine::Routine Typewriter::Type()
{
    // Characters are due at fixed offsets from the start, so slow frames catch up instead of drifting.
    const double start = UnscaledNow();
    size_t shown = 0;
    Target()->SetText("");
    while (shown < cuts_.size())
    {
        co_await engine::NextFrame();
        const double due = (UnscaledNow() - start) / kSecondsPerCharacter + 1e-6;
        const size_t now = std::min(cuts_.size(), static_cast<size_t>(std::max(0.0, std::floor(due))));
        if (now == shown) continue;
        shown = now;
        if (engine::TextBase* t = Target()) t->SetText(full_.substr(0, cuts_[shown - 1]));
    }
}

ZK_REFLECT(Typewriter, engine::Behaviour)
    .field("target", &Typewriter::target)
    .method("ShowText", &Typewriter::ShowText)
    .method("Complete", &Typewriter::Complete);

} // namespace addons::text

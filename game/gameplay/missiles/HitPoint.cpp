/*
 * Turns a hit into a narrower bar, an optional floating number, a trace line and, when nothing is
 * left, a call to the Enemy on the same object. Start fills the points to the maximum, so a value
 * set on CurrentPoint before then is overwritten. ApplyDamage does the rest in one pass, and only
 * the death call depends on the points being used up.
 */
#include "game/gameplay/missiles/HitPoint.h"

#include "engine/assets/Instantiate.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/Text.h"
#include "engine/core/Transform.h"
#include "engine/media/TextMesh.h"
#include "engine/ui/Image.h"
#include "game/gameplay/missiles/Enemy.h"

void HitPoint::Start()
{
    CurrentPoint = MaxHitPoint;
}

void HitPoint::ApplyDamage(float amount)
{
    CurrentPoint -= amount;
    // Both tests keep the bar's scale from going negative or dividing by zero: with a maximum of
    // 100, 30 left gives 0.3, while -20 left gives 0.
    hitRatio = MaxHitPoint > 0 && CurrentPoint > 0 ? CurrentPoint / MaxHitPoint : 0;
    if (CurrentHitPoint) CurrentHitPoint->transform().SetLocalScale({hitRatio, 1, 1});
    if (PopUpPrefab)
    {
        engine::SceneObject& popUp = engine::Instantiate(
            *PopUpPrefab, transform().position() + engine::Random::insideUnitSphere() * 0.4f, transform().rotation());
        engine::Destroy(popUp, 3);
        if (popUp.transform().childCount() > 0)
            if (auto* text = popUp.transform().GetChild(0).GetComponent<engine::TextMesh>())
                text->SetText(engine::ToText(amount));
    }
    engine::Log::Info(fmt::format("[trace] hit {} {} left {}", gameObject().name(), engine::ToText(amount),
                                  engine::ToText(CurrentPoint <= 0 ? 0.0f : CurrentPoint)));
    if (CurrentPoint > 0) return;
    // Overkill is cleared so the next hit starts from zero again; that hit still reaches Dead,
    // which therefore has to cope with repeated calls.
    CurrentPoint = 0;
    if (auto* enemy = GetComponent<Enemy>()) enemy->Dead();
}

ZK_REFLECT(HitPoint, engine::Behaviour)
    .field("MaxHitPoint", &HitPoint::MaxHitPoint)
    .field("CurrentPoint", &HitPoint::CurrentPoint)
    .field("PopUpPrefab", &HitPoint::PopUpPrefab)
    .field("PointBars", &HitPoint::PointBars)
    .field("CurrentHitPoint", &HitPoint::CurrentHitPoint)
    .field("hitRatio", &HitPoint::hitRatio)
    .method("ApplyDamage", &HitPoint::ApplyDamage);

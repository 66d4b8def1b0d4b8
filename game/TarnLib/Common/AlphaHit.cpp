/*
 * On waking, gives the object's Image a minimum alpha for hit tests, so that fainter pixels don't
 * catch the pointer; without an Image it logs an error and changes nothing.
 */
#include "game/TarnLib/Common/AlphaHit.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"

namespace Tarn_Library::Common
{

void AlphaHit::Awake()
{
    engine::Image* image = GetComponent<engine::Image>();
    if (!image)
    {
        engine::Log::Errorf("AlphaHit on '{}': no Image", gameObject().name());
        return;
    }
    image->SetAlphaHitTestMinimumThreshold(kMinimumAlpha);
}

ZK_REFLECT(AlphaHit, engine::Behaviour).fullName("Tarn_Library.Common.AlphaHit");

} // namespace Tarn_Library::Common

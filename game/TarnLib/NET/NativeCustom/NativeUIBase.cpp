/*
 * Binds the assets of one loaded native ad to UI widgets, with one binder class per asset.
 * NativeUIManager calls Setup on its elements when it shows an ad and SetDefaultWhenDestroy when
 * it drops one. Setup picks between the ad's asset and the manager's default, and a binder that
 * registers its object does so only when the ad supplied the asset. The body, icon and image
 * binders cache their default in Setup, because the reset call gets no manager. Pictures come from
 * the manager's TextureOf, and the manager destroys them with the ad.
 */
#include "game/TarnLib/NET/NativeCustom/NativeUIBase.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/media/Texture2D.h"
#include "engine/media/TextureFile.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/TarnLib/Common/KeepRatio.h"
#include "game/TarnLib/NET/NativeCustom/NativeUIManager.h"

#include <cmath>

namespace Tarn_Library::NET::NativeCustom
{
namespace
{

void SetText(const engine::Ref<engine::Text>& label, const std::string& text)
{
    if (label) label->SetText(text);
}

void Activate(engine::SceneObject& object, bool active)
{
    // SetActive is called only on a change, so repeated Setup calls with the same outcome leave
    // the object alone.
    if (object.activeSelf() != active) object.SetActive(active);
}

// A text asset: shown and registered when the ad has it, else the default, unregistered.
template <class Register>
void BindText(const engine::Ref<engine::Text>& label, const std::string& asset, const std::string& fallback,
              Register registerView)
{
    if (asset.empty()) return SetText(label, fallback);
    SetText(label, asset);
    registerView();
}

} // namespace

void NativeUIActionToCall::Setup(const NativeAdPtr& ad, NativeUIManager& manager)
{
    BindText(btnText, ad->GetCallToActionText(), manager.defaultButtonText,
             [&] { ad->RegisterCallToActionGameObject(&gameObject()); });
}

void NativeUIAdChoice::Setup(const NativeAdPtr& ad, NativeUIManager& manager)
{
    const auto logo = ad->GetAdChoicesLogoTexture();
    // The logo has no default: the object is hidden without one, and shown again by the next ad
    // that has it.
    if (!logo) return Activate(gameObject(), false);
    Activate(gameObject(), true);
    // TextureOf gives null once the manager holds no ad; ShowAdToUI runs Setup while its ad is
    // stored.
    if (img) img->SetTexture(manager.TextureOf(*logo));
    ad->RegisterAdChoicesLogoGameObject(&gameObject());
}

void NativeUIAdvertiser::Setup(const NativeAdPtr& ad, NativeUIManager& manager)
{
    BindText(adText, ad->GetAdvertiserText(), manager.defaultAdvertiserText,
             [&] { ad->RegisterAdvertiserTextGameObject(&gameObject()); });
}

void NativeUIBody::Setup(const NativeAdPtr& ad, NativeUIManager& manager)
{
    _defaultText = manager.defaultAdBody;
    BindText(bodyText, ad->GetBodyText(), manager.defaultAdBody,
             [&] { ad->RegisterBodyTextGameObject(&gameObject()); });
}

void NativeUIBody::SetDefaultWhenDestroy()
{
    SetText(bodyText, _defaultText);
}

void NativeUIHeadLine::Setup(const NativeAdPtr& ad, NativeUIManager& manager)
{
    BindText(headlineText, ad->GetHeadlineText(), manager.defaultAdHeadLine,
             [&] { ad->RegisterHeadlineTextGameObject(&gameObject()); });
}

void NativeUIIcon::Setup(const NativeAdPtr& ad, NativeUIManager& manager)
{
    _defaultIcon = manager.defaultIcon;
    const auto icon = ad->GetIconTexture();
    // Without an icon in the ad the default is drawn and nothing is registered. With no default
    // either, the object is hidden until an ad brings an icon.
    if (!icon)
    {
        if (_defaultIcon)
        {
            if (img) img->SetTexture(_defaultIcon.Get());
        }
        else
            Activate(gameObject(), false);
        return;
    }
    Activate(gameObject(), true);
    if (img) img->SetTexture(manager.TextureOf(*icon));
    ad->RegisterIconImageGameObject(&gameObject());
}

void NativeUIIcon::SetDefaultWhenDestroy()
{
    if (_defaultIcon && img) img->SetTexture(_defaultIcon.Get());
}

void NativeUIImages::ShowPicture(engine::Texture2D& texture)
{
    if (img) img->SetTexture(&texture);
    if (!ratio) return;
    // The new size goes in before Resize is called: a 1200 x 600 picture passes (1200, 600).
    // Without a ratio component only the texture changes.
    ratio->SetSampleRatio({static_cast<float>(texture.width()), static_cast<float>(texture.height())});
    ratio->Resize();
}

void NativeUIImages::Setup(const NativeAdPtr& ad, NativeUIManager& manager)
{
    _defaultImg = manager.defaultImage;
    const auto images = ad->GetImageTextures();
    // An ad without pictures is treated like a dropped ad: the default picture if there is one,
    // and no registration.
    if (images.empty()) return SetDefaultWhenDestroy();
    const float maskWidth = parentMask ? parentMask->width() : 0;
    const float maskHeight = parentMask ? parentMask->height() : 0;
    // Only the first picture is shown, however many the ad carries.
    if (engine::Texture2D* picture = manager.TextureOf(images.front())) ShowPicture(*picture);
    if (img)
        if (auto* box = img->GetComponent<engine::BoxCollider>())
        {
            // The box takes the mask's size, not the picture's: a 300 x 250 mask gives a 300 x 250
            // x 10 box centred on the image's object. Without a mask, width and height are 0.
            box->SetCenter({0, 0, 0});
            box->SetSize({maskWidth, maskHeight, 10});
        }
    ad->RegisterImageGameObjects({&gameObject()});
}

void NativeUIImages::SetDefaultWhenDestroy()
{
    if (_defaultImg) ShowPicture(*_defaultImg);
}

void NativeUIPrice::Setup(const NativeAdPtr& ad, NativeUIManager& manager)
{
    BindText(priceText, ad->GetPrice(), manager.defaultPrice, [&] { ad->RegisterPriceGameObject(&gameObject()); });
}

void NativeUIStar::Setup(const NativeAdPtr& ad, NativeUIManager& manager)
{
    double rating = ad->GetStarRating();
    // A rating below 0.5, 0 included, counts as missing and is replaced by the slot's default.
    if (rating < 0.5) rating = manager.defaultStar;
    Activate(gameObject(), true);
    const int whole = static_cast<int>(rating);
    // Stops at the end of the list or after five stars, whichever comes first. An unassigned entry
    // is skipped but still takes up its position.
    for (int i = 0; i < static_cast<int>(starImgs.size()) && i < 5; ++i)
    {
        engine::Image* star = starImgs[static_cast<size_t>(i)].Get();
        if (!star) continue;
        // Stars before the whole part are full, the next takes the fraction and the rest are
        // empty: 3.7 gives whole 3 and fills of 1, 1, 1, 0.7 and 0. For 5.0 no index reaches
        // whole, so all five are full.
        star->SetFillAmount(i < whole ? 1.0f : i == whole ? static_cast<float>(rating - whole) : 0.0f);
    }
}

void NativeUIStore::Setup(const NativeAdPtr& ad, NativeUIManager& manager)
{
    const std::string& store = ad->GetStore();
    // storeText is a TextLabel, which BindText does not accept, so the same choice between asset
    // and default is written out here.
    if (storeText) storeText->SetText(store.empty() ? manager.defaultStore : store);
    if (!store.empty()) ad->RegisterStoreGameObject(&gameObject());
}

// The cached defaults of the body, icon and image binders are not listed as fields below, since
// each Setup refills them from the manager.
ZK_REFLECT(NativeUIBase, engine::Behaviour).fullName("Tarn_Library.NET.NativeCustom.NativeUIBase");
ZK_REFLECT(NativeUIActionToCall, NativeUIBase)
    .fullName("Tarn_Library.NET.NativeCustom.NativeUIActionToCall")
    .field("btnText", &NativeUIActionToCall::btnText);
ZK_REFLECT(NativeUIAdChoice, NativeUIBase)
    .fullName("Tarn_Library.NET.NativeCustom.NativeUIAdChoice")
    .field("img", &NativeUIAdChoice::img);
ZK_REFLECT(NativeUIAdvertiser, NativeUIBase)
    .fullName("Tarn_Library.NET.NativeCustom.NativeUIAdvertiser")
    .field("adText", &NativeUIAdvertiser::adText);
ZK_REFLECT(NativeUIBody, NativeUIBase)
    .fullName("Tarn_Library.NET.NativeCustom.NativeUIBody")
    .field("bodyText", &NativeUIBody::bodyText);
ZK_REFLECT(NativeUIHeadLine, NativeUIBase)
    .fullName("Tarn_Library.NET.NativeCustom.NativeUIHeadLine")
    .field("headlineText", &NativeUIHeadLine::headlineText);
ZK_REFLECT(NativeUIIcon, NativeUIBase)
    .fullName("Tarn_Library.NET.NativeCustom.NativeUIIcon")
    .field("img", &NativeUIIcon::img);
ZK_REFLECT(NativeUIImages, NativeUIBase)
    .fullName("Tarn_Library.NET.NativeCustom.NativeUIImages")
    .field("parentMask", &NativeUIImages::parentMask)
    .field("ratio", &NativeUIImages::ratio)
    .field("img", &NativeUIImages::img);
ZK_REFLECT(NativeUIPrice, NativeUIBase)
    .fullName("Tarn_Library.NET.NativeCustom.NativeUIPrice")
    .field("priceText", &NativeUIPrice::priceText);
ZK_REFLECT(NativeUIStar, NativeUIBase)
    .fullName("Tarn_Library.NET.NativeCustom.NativeUIStar")
    .field("starImgs", &NativeUIStar::starImgs);
ZK_REFLECT(NativeUIStore, NativeUIBase)
    .fullName("Tarn_Library.NET.NativeCustom.NativeUIStore")
    .field("storeText", &NativeUIStore::storeText);

} // namespace Tarn_Library::NET::NativeCustom

#pragma once
// The element binders of a native-ad slot. Each copies one asset of the slot's ad into its widget and registers its
// own object with the SDK as that asset's view, so taps and impressions are attributed; an element whose asset is
// missing shows the slot's default and is not registered. Main thread.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "sdk/admob/NativeAd.h"

#include <memory>
#include <string>
#include <vector>

namespace engine
{
class Image;
class RawImage;
class RectTransform;
class Text;
class TextLabel;
class Texture2D;
} // namespace engine

namespace Tarn_Library::Common
{
class KeepRatio;
}

namespace Tarn_Library::NET::NativeCustom
{

class NativeUIManager;
using NativeAdPtr = std::shared_ptr<sdk::admob::NativeAd>;

class NativeUIBase : public engine::Behaviour
{
public:
    // Copies the ad's asset into the widget (or the manager's default) and registers the element.
    virtual void Setup(const NativeAdPtr& ad, NativeUIManager& manager) = 0;
    // The ad was dropped: back to what the element shows without an ad.
    virtual void SetDefaultWhenDestroy() {}
};

class NativeUIActionToCall : public NativeUIBase
{
public:
    engine::Ref<engine::Text> btnText;
    void Setup(const NativeAdPtr& ad, NativeUIManager& manager) override;
};

class NativeUIAdChoice : public NativeUIBase
{
public:
    engine::Ref<engine::RawImage> img;
    void Setup(const NativeAdPtr& ad, NativeUIManager& manager) override;
};

class NativeUIAdvertiser : public NativeUIBase
{
public:
    engine::Ref<engine::Text> adText;
    void Setup(const NativeAdPtr& ad, NativeUIManager& manager) override;
};

class NativeUIBody : public NativeUIBase
{
public:
    engine::Ref<engine::Text> bodyText;
    void Setup(const NativeAdPtr& ad, NativeUIManager& manager) override;
    void SetDefaultWhenDestroy() override;

private:
    std::string _defaultText; // the manager's default body at the last Setup
};

class NativeUIHeadLine : public NativeUIBase
{
public:
    engine::Ref<engine::Text> headlineText;
    void Setup(const NativeAdPtr& ad, NativeUIManager& manager) override;
};

class NativeUIIcon : public NativeUIBase
{
public:
    engine::Ref<engine::RawImage> img;
    void Setup(const NativeAdPtr& ad, NativeUIManager& manager) override;
    void SetDefaultWhenDestroy() override;

private:
    engine::Ref<engine::Texture2D> _defaultIcon;
};

class NativeUIImages : public NativeUIBase
{
public:
    engine::Ref<engine::RectTransform> parentMask;
    engine::Ref<Common::KeepRatio> ratio;
    engine::Ref<engine::RawImage> img;
    void Setup(const NativeAdPtr& ad, NativeUIManager& manager) override;
    void SetDefaultWhenDestroy() override;

private:
    void ShowPicture(engine::Texture2D& texture);
    engine::Ref<engine::Texture2D> _defaultImg;
};

class NativeUIPrice : public NativeUIBase
{
public:
    engine::Ref<engine::Text> priceText;
    void Setup(const NativeAdPtr& ad, NativeUIManager& manager) override;
};

class NativeUIStar : public NativeUIBase
{
public:
    std::vector<engine::Ref<engine::Image>> starImgs; // five fill images, left to right
    void Setup(const NativeAdPtr& ad, NativeUIManager& manager) override;
};

class NativeUIStore : public NativeUIBase
{
public:
    engine::Ref<engine::TextLabel> storeText;
    void Setup(const NativeAdPtr& ad, NativeUIManager& manager) override;
};

} // namespace Tarn_Library::NET::NativeCustom

#pragma once
// AdMob's own rendered native template ("overlay"). Load answers on the AdMob worker thread; the ad is drawn by
// RenderTemplate and shown or hidden until destroyed. Its first show records the impression and the paid event
// (worker thread).

#include "engine/core/Math.h"
#include "sdk/admob/AdTypes.h"
#include "sdk/sandbox/CallbackList.h"
#include "sdk/sandbox/ViewLayout.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace sdk::admob
{

enum class MediaAspectRatio
{
    Unknown,
    Any,
    Landscape,
    Portrait,
    Square,
};

enum class AdChoicesPlacement
{
    TopLeft,
    TopRight,
    BottomRight,
    BottomLeft,
};

struct NativeAdOptions
{
    MediaAspectRatio mediaAspectRatio = MediaAspectRatio::Any;
    AdChoicesPlacement adChoicesPlacement = AdChoicesPlacement::TopRight;
};

enum class NativeTemplateFontStyle
{
    Normal,
    Bold,
    Italic,
    Monospace,
};

struct NativeTemplateTextStyle
{
    engine::Color backgroundColor;
    engine::Color textColor;
    int fontSize = 0;
    NativeTemplateFontStyle style = NativeTemplateFontStyle::Normal;
};

struct NativeTemplateStyle
{
    std::string templateId = "small"; // "small" or "medium"
    engine::Color mainBackgroundColor;
    std::optional<NativeTemplateTextStyle> callToActionText;
    std::optional<NativeTemplateTextStyle> primaryText;
    std::optional<NativeTemplateTextStyle> secondaryText;
    std::optional<NativeTemplateTextStyle> tertiaryText;
};

class NativeOverlayAd : public std::enable_shared_from_this<NativeOverlayAd>
{
public:
    using LoadCallback = std::function<void(std::shared_ptr<NativeOverlayAd>, std::optional<LoadAdError>)>;
    static void Load(const std::string& unitId, const AdRequest& request, const NativeAdOptions& options,
                     LoadCallback callback);

    // Draws the ad in a template at a preset position (shown at once); an unknown template id is logged.
    void RenderTemplate(const NativeTemplateStyle& style, AdPosition position);
    void Show();
    void Hide();
    void Destroy();
    const ResponseInfo& GetResponseInfo() const { return responseInfo_; }
    sandbox::ViewLayout Layout() const;

    // ---- Events (AdMob worker thread) ---------------------------------------------------------------------
    sandbox::CallbackList<const AdValue&> OnAdPaid;
    sandbox::CallbackList<> OnAdImpressionRecorded;

    NativeOverlayAd(std::string unitId, ResponseInfo info, AdValue value);

private:
    void Impress();

    const std::string unitId_;
    const ResponseInfo responseInfo_;
    const AdValue value_;
    mutable std::mutex mutex_; // guards the fields below (main-thread calls, worker deliveries)
    sandbox::ViewLayout layout_;
    bool rendered_ = false;
    bool destroyed_ = false;
    bool impressed_ = false;
};

} // namespace sdk::admob

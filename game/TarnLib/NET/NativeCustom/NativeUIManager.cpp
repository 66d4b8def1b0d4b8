/*
 * Runs one native-ad slot: it loads an ad, shows it through the binders in elements and replaces
 * it on a timer. Request loads the unit of the current order, a failure moves on to the next unit,
 * and after the last one Update waits out a pause before starting over. A loaded ad waits in
 * _nativeAd until Show or Update hands it to ShowAdToUI. The flags for requesting, loaded, showing
 * and pausing decide which step may run, so a change to one step has to keep them in line with the
 * ad held. The first Request with a placement configures the slot.
 */
#include "game/TarnLib/NET/NativeCustom/NativeUIManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/media/Texture2D.h"
#include "engine/media/TextureFile.h"
#include "game/TarnLib/Common/Tarn_Event.h"
#include "game/TarnLib/Common/Tarn_SETUP.h"
#include "game/TarnLib/NET/AdsManager.h"
#include "game/TarnLib/NET/FirebaseEvent.h"
#include "game/TarnLib/NET/MediationHelper.h"
#include "game/TarnLib/NET/NativeCustom/NativeUIBase.h"

#include <string_view>

namespace Tarn_Library::NET::NativeCustom
{
namespace
{

namespace admob = sdk::admob;
using Events = Common::Tarn_Event::AdmobMediation::NativeAdvance;

// The routine host of the slot: the ad facade's component, when it exists and can run routines.
engine::Behaviour* RoutineHost(std::string_view what)
{
    AdsManager* host = MediationHelper::Host(what);
    if (host == nullptr) return nullptr;
    // An inactive host counts as none: FinishNative then runs its action at once, and RefreshAd
    // starts no wait.
    if (host->gameObject().activeInHierarchy()) return host;
    engine::Log::Errorf("{}: the AdsManager is inactive; skipped", what);
    return nullptr;
}

// Both arguments are taken by value, so the coroutine keeps them across the wait. A destroyed slot
// also ends the wait, and onComplete still runs, so the action has to check its slot itself.
engine::Routine WaitNoLoadThenRun(engine::Ref<NativeUIManager> slot, NativeUIManager::Action onComplete)
{
    // A named condition: a lambda made inside the co_await expression is destroyed twice by this compiler.
    const auto noLoad = [slot] { return !slot || !slot->Requesting(); };
    co_await engine::WaitUntil(noLoad);
    if (onComplete) onComplete();
}

// The paid handler of one loaded ad, with the unit and placement it loaded for (AdMob worker thread).
void AttachPaidHandler(admob::NativeAd& ad, const std::string& unitId, const std::string& placement)
{
    // The unit and placement are copied in, because the slot may have moved to another unit when
    // the payment is reported. The inner lambda copies them again for the main thread.
    ad.OnPaidEvent.Add(
        [unitId, placement](const admob::AdValue& adValue)
        {
            AdsManager::AdsEnqueueCallback(
                [unitId, placement, adValue]
                {
                    // Micros are millionths of a currency unit: 12500 becomes 0.0125.
                    const float value = static_cast<float>(adValue.valueMicros) / 1000000.0f;
                    FirebaseEvent::LogEventAdImpression(NativeUIManager::AdFormat, NativeUIManager::AdPlatform, "Admob",
                                                        unitId, placement, true, value, adValue.currencyCode);
                    engine::Log::Info(engine::FormatComposite("[NA Admob] Paid Event: {0}$", value));
                    Events::OnAdPaid.Invoke(unitId, adValue);
                });
        });
}

} // namespace

// ---- Binding and waterfall --------------------------------------------------------------------------------------

void NativeUIManager::InitStats(const std::string& placement)
{
    // 1.
    pos = placement;
    const auto [unit, rule] = AdsManager::GetNativeInfo(placement);
    // 2.
    if (!unit || !rule)
    {
        engine::Log::Info("[NA Admob] cannot get ID or Configs at: " + pos);
        // Request marks the slot as initialised after this return too, so the lookup is not
        // repeated and the slot stays off.
        _isAble = false;
        return;
    }
    // 3.
    _isAble = rule->IsEnable() && AdsManager::IsNativeAble();
    useAllPrice = unit->IsUseAllPrice();
    // 4.
    if (Common::Tarn_SETUP::UseAdmobTestID())
        hiId = meId = allId = admob::TestAdUnits::Native;
    else
    {
        hiId = unit->IdHighPrice();
        meId = unit->IdMediumPrice();
        allId = unit->IdAllPrice();
    }
    // 5.
    reloadTime = static_cast<float>(rule->ReloadTime());
    // A reload time of 0 or less turns the timed replacement off.
    isAutoReload = reloadTime > 0;
    // The last order to try: 0 alone when one unit serves all prices, otherwise 0, 1 and 2 for
    // high, medium and all price.
    _maxRequestOrder = useAllPrice ? 0 : 2;
    ResetState();
}

// Returns the waterfall to its first step and cancels the refresh and the failure pause. The ad
// and _isRequesting are left alone, so a load in flight still reports back.
void NativeUIManager::ResetState()
{
    _currentId = allId;
    _currentRequestOrder = 0;
    refreshFlag = false;
    refreshTimer = 0;
    _isWaitingWhenRequestFail = false;
    _watingWhenRequestFailTimer = 0;
}

const std::string& NativeUIManager::GetId(int order) const
{
    // The method returns a reference, so an order outside 0 to 2 needs a string that outlives the
    // call.
    static const std::string none;
    if (useAllPrice) return allId;
    switch (order)
    {
    case 0:
        return hiId;
    case 1:
        return meId;
    case 2:
        return allId;
    default:
        return none;
    }
}

// The result says whether no load was running on entry, not whether one began: a disabled slot or
// one in its failure pause also gives true.
bool NativeUIManager::Request(const std::string& placement)
{
    const bool wasIdle = !_isRequesting;
    if (!_isInitStats)
    {
        InitStats(placement);
        _isInitStats = true;
    }
    if (!_isRequesting)
    {
        // Clears the mark set by FinishNative, which would keep a failed load from moving on to
        // the next unit.
        _callFinish = false;
        Request();
    }
    return wasIdle;
}

void NativeUIManager::Request()
{
    // 1.-3.
    if (!_isAble) return;
    // The drop comes before the busy test, so a call during a failure pause also removes the ad
    // held.
    DestroyNativeAd();
    if (_isRequesting || _isWaitingWhenRequestFail) return;
    // 4.
    native_StartLoadTime = MediationHelper::RealNow();
    _isRequesting = true;
    _currentId = GetId(_currentRequestOrder);
    engine::Log::Info("[NA Admob] Start request: " + _currentId);
    // 5. The handlers answer for this request's unit, whatever the slot requests later.
    const std::string unitId = _currentId;
    // The slot may be destroyed during the load. Get then gives null, and the handler destroys an
    // ad that no slot can take.
    const engine::Ref<NativeUIManager> self(this);
    const std::shared_ptr<admob::AdLoader> loader = admob::AdLoader::Builder(unitId).ForNativeAd().Build();
    loader->OnNativeAdLoaded.Add(
        [self, unitId](const std::shared_ptr<admob::NativeAd>& ad)
        {
            if (NativeUIManager* slot = self.Get())
                slot->OnNativeAdLoaded(unitId, ad);
            else if (ad)
                ad->Destroy();
        });
    loader->OnAdFailedToLoad.Add(
        [self, unitId](const admob::LoadAdError& error)
        {
            if (NativeUIManager* slot = self.Get()) slot->OnAdFailedToLoad(unitId, error);
        });
    // Both handlers are attached and _isRequesting is set before the load starts, so an early
    // answer finds everything in place.
    loader->LoadAd(admob::AdRequest{});
    // 6.
    Events::OnAdRequest.Invoke(unitId);
}

int NativeUIManager::ElapsedLoadMs() const
{
    return MediationHelper::LoadTimeMs(native_StartLoadTime, MediationHelper::RealNow());
}

void NativeUIManager::OnNativeAdLoaded(const std::string& unitId, const std::shared_ptr<admob::NativeAd>& ad)
{
    // 1.
    engine::Log::Info("[NA Admob] Loaded: " + unitId);
    // A success ends the waterfall, so the next request starts at order 0 again.
    _currentRequestOrder = 0;
    _isRequesting = false;
    _isLoaded = true;
    // _callFinish is not tested here: an ad that arrives after FinishNative is kept for the next
    // Show, or dropped by the next Request.
    _nativeAd = ad;
    AttachPaidHandler(*ad, unitId, pos);
    // 2.-4.
    native_LoadTime = ElapsedLoadMs();
    Events::OnAdLoaded.Invoke(unitId, ad->GetResponseInfo());
    // Copied to a local because the queued action runs later, when native_LoadTime may belong to
    // another load.
    const int loadTimeMs = native_LoadTime;
    AdsManager::AdsEnqueueCallback(
        [unitId, loadTimeMs] { FirebaseEvent::LogEventAdRequest(AdFormat, AdPlatform, "", unitId, true, loadTimeMs); });
}

void NativeUIManager::OnAdFailedToLoad(const std::string& unitId, const admob::LoadAdError& error)
{
    // 1.
    native_LoadTime = ElapsedLoadMs();
    Events::OnAdLoadFailed.Invoke(unitId, error);
    engine::Log::Info(
        engine::FormatComposite("[NA Admob] Load fail id: {0} with Error: {1}", unitId, error.ToString()));
    // Must be cleared before the retry below, since Request returns early while it is set.
    _isRequesting = false;
    // 2. The record keeps this request's unit and load time.
    const int loadTimeMs = native_LoadTime;
    AdsManager::AdsEnqueueCallback(
        [unitId, loadTimeMs]
        { FirebaseEvent::LogEventAdRequest(AdFormat, AdPlatform, "Admob", unitId, false, loadTimeMs); });
    // 3.
    if (_callFinish || _isWaitingWhenRequestFail) return;
    // 4.
    ++_currentRequestOrder;
    // With a maximum of 2, failures at orders 0 and 1 lead to orders 1 and 2; the third makes the
    // order 3 and falls through to the pause. With a maximum of 0 the first failure does.
    if (_currentRequestOrder <= _maxRequestOrder) return Request();
    // 5.
    ResetState();
    // Set after ResetState, which clears this flag. Update then counts the pause and calls
    // Request.
    _isWaitingWhenRequestFail = true;
    engine::Log::Info(engine::FormatComposite("[NA Admob] Delay reload {0}s", RequestFailPauseSeconds));
}

// ---- Showing ----------------------------------------------------------------------------------------------------

void NativeUIManager::ArmRefresh()
{
    if (!isAutoReload) return;
    refreshTimer = reloadTime;
    refreshFlag = true;
}

// Returns true only when an ad was handed to the UI in this call. Without a loaded ad it starts a
// load and returns false; Update shows the result later only if the slot's UI is already up,
// otherwise the caller has to call Show again.
bool NativeUIManager::Show()
{
    if (!_isAble || _isShowingAd) return false;
    _callFinish = false;
    if (!_isLoaded)
    {
        Request();
        return false;
    }
    ArmRefresh();
    ShowAdToUI();
    return true;
}

void NativeUIManager::ShowAdToUI()
{
    // 1.
    if (!_nativeAd) return DeactiveUI();
    // 2.
    engine::Log::Info("[NA Admob] Show Ad To UI");
    if (!gameObject().activeSelf())
    {
        _isShowingUI = true;
        gameObject().SetActive(true);
    }
    // Keeps Show and Update from binding the same ad a second time.
    _isShowingAd = true;
    // 3. The ad is held here: a binder may not drop it mid-way.
    const std::shared_ptr<admob::NativeAd> ad = _nativeAd;
    for (const auto& element : elements)
        if (NativeUIBase* binder = element.Get()) binder->Setup(ad, *this);
}

void NativeUIManager::RefreshAd()
{
    const engine::Ref<NativeUIManager> self(this);
    // Passing false leaves the UI visible during the change. The rest runs once no load is in
    // flight, as Request would otherwise return early.
    FinishNative(false,
                 [self]
                 {
                     NativeUIManager* slot = self.Get();
                     if (!slot) return;
                     // FinishNative has just set this; left set, a failure of the new load would
                     // end the waterfall at its first unit.
                     slot->_callFinish = false;
                     slot->Request();
                     if (engine::Behaviour* host = RoutineHost("[NA Admob] RefreshAd"))
                         host->StartRoutine(WaitAdReadyToShow(self));
                 });
}

void NativeUIManager::FinishNative(bool deactiveUI, Action onComplete)
{
    ResetState();
    // A load still in flight that fails from now on is logged and reported but not retried.
    _callFinish = true;
    if (deactiveUI) DeactiveUI();
    DestroyNativeAd();
    engine::Behaviour* host = RoutineHost("[NA Admob] FinishNative");
    if (!host)
    {
        // Without a host there is no wait, so the action may run while a load is still in flight.
        if (onComplete) onComplete();
        return;
    }
    host->StartRoutine(WaitNoLoadThenRun(engine::Ref<NativeUIManager>(this), std::move(onComplete)));
}

// The routine runs on the facade and can outlive the slot, so it holds a Ref. A destroyed slot
// ends the wait and nothing is shown.
engine::Routine NativeUIManager::WaitAdReadyToShow(engine::Ref<NativeUIManager> slot)
{
    const auto loaded = [slot] { return !slot || slot->Loaded(); };
    co_await engine::WaitUntil(loaded);
    if (NativeUIManager* s = slot.Get()) s->Show();
}

void NativeUIManager::DestroyNativeAd()
{
    if (_nativeAd)
    {
        _nativeAd->Destroy();
        _nativeAd.reset();
    }
    _isLoaded = false;
    _isShowingAd = false;
    // The binders go back to their defaults before the textures are destroyed, so a widget with a
    // default lets go of the ad's picture first. This runs even when no ad was held.
    for (const auto& element : elements)
        if (NativeUIBase* binder = element.Get()) binder->SetDefaultWhenDestroy();
    for (const auto& texture : adTextures)
        if (texture) engine::Destroy(texture.Get());
    adTextures.clear();
}

void NativeUIManager::DeactiveUI()
{
    if (!gameObject().activeSelf()) return;
    _isShowingUI = false;
    gameObject().SetActive(false);
}

engine::Texture2D* NativeUIManager::TextureOf(const admob::AdTexture& asset)
{
    if (!_nativeAd) return nullptr;
    // A texture of the same name and size is reused, so binding the same ad again makes no
    // duplicates.
    for (const auto& made : adTextures)
        if (made && made->name() == asset.name && made->width() == asset.width && made->height() == asset.height)
            return made.Get();
    engine::Texture2D& texture = engine::Texture2D::Create(asset.width, asset.height);
    texture.SetName(asset.name);
    // The list keeps the texture until DestroyNativeAd destroys it along with the ad.
    adTextures.emplace_back(texture);
    return &texture;
}

void NativeUIManager::GetElements()
{
    // Rebuilt from nothing, so a repeated call does not list a binder twice.
    elements.clear();
    for (NativeUIBase* binder : gameObject().GetComponentsInChildren<NativeUIBase>(true))
        elements.emplace_back(binder);
}

// Registered below under the name Request. It drops the result and gives the reflection table a
// function that is not overloaded.
void NativeUIManager::RequestAt(std::string placement)
{
    Request(placement);
}

void NativeUIManager::ShowAd()
{
    Show();
}

// ---- Frame ------------------------------------------------------------------------------------------------------

void NativeUIManager::Awake()
{
    _isShowingUI = false;
    gameObject().SetActive(false);
}

void NativeUIManager::Update()
{
    const float dt = engine::Time::deltaTime();
    // 1.
    if (_isWaitingWhenRequestFail)
    {
        _watingWhenRequestFailTimer += dt;
        if (_watingWhenRequestFailTimer >= RequestFailPauseSeconds)
        {
            // Cleared before Request, which returns early while the pause flag is set.
            _isWaitingWhenRequestFail = false;
            _watingWhenRequestFailTimer = 0;
            Request();
        }
        // Neither the refresh timer nor a waiting ad is handled in a frame that began in the
        // pause.
        return;
    }
    // 2.
    if (!_isShowingUI) return;
    if (refreshFlag)
    {
        refreshTimer -= dt;
        if (refreshTimer <= 0)
        {
            // Cleared so that one expiry makes one request; the timer stays at or below 0 and
            // would otherwise trigger again on the next frame.
            refreshFlag = false;
            Request();
        }
    }
    // Holds when a replacement has arrived: Request dropped the old ad and cleared _isShowingAd,
    // and the load set _isLoaded. The next interval is armed here, so it counts from the display
    // and not from the request.
    if (_isLoaded && !_isShowingAd)
    {
        ArmRefresh();
        ShowAdToUI();
        engine::Log::Info("[NA Admob] Displayed Refresh Native");
    }
}

void NativeUIManager::OnDestroy()
{
    // Releases the ad and its textures; a load still in flight is covered by the Ref tests in its
    // handlers.
    DestroyNativeAd();
}

ZK_REFLECT(NativeUIManager, engine::Behaviour)
    .fullName("Tarn_Library.NET.NativeCustom.NativeUIManager")
    .field("elements", &NativeUIManager::elements)
    .field("defaultPrice", &NativeUIManager::defaultPrice)
    .field("defaultStore", &NativeUIManager::defaultStore)
    .field("defaultStar", &NativeUIManager::defaultStar)
    .field("defaultAdBody", &NativeUIManager::defaultAdBody)
    .field("defaultAdHeadLine", &NativeUIManager::defaultAdHeadLine)
    .field("defaultIcon", &NativeUIManager::defaultIcon)
    .field("defaultImage", &NativeUIManager::defaultImage)
    .field("defaultButtonText", &NativeUIManager::defaultButtonText)
    .field("defaultAdvertiserText", &NativeUIManager::defaultAdvertiserText)
    .field("useAllPrice", &NativeUIManager::useAllPrice)
    .field("hiId", &NativeUIManager::hiId)
    .field("meId", &NativeUIManager::meId)
    .field("allId", &NativeUIManager::allId)
    .field("isAutoReload", &NativeUIManager::isAutoReload)
    .field("reloadTime", &NativeUIManager::reloadTime)
    .field("refreshTimer", &NativeUIManager::refreshTimer)
    .field("refreshFlag", &NativeUIManager::refreshFlag)
    .method("Request", &NativeUIManager::RequestAt)
    .method("Show", &NativeUIManager::ShowAd)
    .method("RefreshAd", &NativeUIManager::RefreshAd)
    .method("GetElements", &NativeUIManager::GetElements);

} // namespace Tarn_Library::NET::NativeCustom

#pragma once
// Application facilities of the running engine: frame-rate cap, version, platform, system language, opening
// URLs, the quit notice, network reachability, runtime permissions and the app's folders. Headless, the values
// are settings (setters); nothing here opens windows or quits the process.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine
{

enum class RuntimePlatform
{
    Android,
    IPhonePlayer,
    LinuxPlayer,
    LinuxEditor,
};

enum class SystemLanguage
{
    Arabic,
    Chinese,
    English,
    French,
    German,
    Hindi,
    Indonesian,
    Japanese,
    Korean,
    Portuguese,
    Russian,
    Spanish,
    Thai,
    Turkish,
    Vietnamese,
    Unknown,
};

enum class NetworkReachability
{
    NotReachable,
    ReachableViaCarrierDataNetwork,
    ReachableViaLocalAreaNetwork,
};

class Application
{
public:
    // -1 = no cap (the default). Stored in the engine's time state; caps the real clock only.
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);

    static std::string version(); // default "1.0"
    static void SetVersion(std::string version);
    static RuntimePlatform platform(); // default Android
    static void SetPlatform(RuntimePlatform platform);
    static bool isEditor();
    static bool isMobilePlatform();

    static SystemLanguage systemLanguage(); // default English
    static void SetSystemLanguage(SystemLanguage language);
    // By name ("German", "Vietnamese", ...); an unknown name gives Unknown (logged).
    static void SetSystemLanguage(std::string_view name);

    // Opens http and https URLs through the handler (default: records them in openedUrls()); other schemes are
    // refused with an error and never reach the handler.
    static void OpenURL(std::string_view url);
    using UrlHandler = std::function<void(const std::string& url)>;
    static void SetUrlHandler(UrlHandler handler); // none restores the recording default
    static std::vector<std::string> openedUrls();

    // A notice only: nothing quits. quitRequested() tells whether Quit was called.
    static void Quit();
    static bool quitRequested();

    static NetworkReachability internetReachability(); // default ReachableViaLocalAreaNetwork
    static void SetInternetReachability(NetworkReachability reachability);

    // Runtime permissions with a scripted answer: a request records itself and, when the script grants that
    // permission, grants it at once. Nothing waits for the answer.
    static bool HasUserAuthorizedPermission(std::string_view permission);
    static void RequestUserPermission(std::string_view permission);
    static void SetPermissionAnswer(std::string_view permission, bool granted);
    static std::vector<std::string> requestedPermissions();

    // Folders under the state directory (see Files).
    static std::string persistentDataPath();
    static std::string temporaryCachePath();
    static std::string dataPath();
};

} // namespace engine

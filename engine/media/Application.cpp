/*
 * Backs the static Application calls with one AppState record fetched from the current engine as a
 * service. Getters read it through Read, which falls back to default values when no engine is
 * running; changes go through State, which logs and returns null so that the call has no effect.
 * The frame-rate cap is kept apart in the engine's time state, and the folder paths come from
 * Files.
 */
#include "engine/media/Application.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/net/Files.h"

#include <algorithm>
#include <map>
#include <set>

namespace engine
{
namespace
{

// The default constructor serves the fallback object in Read, which has no engine to pass. A
// permission passes through three members: answers holds the scripted replies, requests logs what
// was asked, and granted holds what was obtained.
class AppState final : public EngineService
{
public:
    AppState() = default;
    explicit AppState(Engine&) {}
    std::string version = "1.0";
    RuntimePlatform platform = RuntimePlatform::Android;
    SystemLanguage language = SystemLanguage::English;
    Application::UrlHandler urlHandler;
    std::vector<std::string> opened;
    bool quit = false;
    NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    std::set<std::string, std::less<>> granted;
    std::map<std::string, bool, std::less<>> answers;
    std::vector<std::string> requests;
};

// The caller's name is used only in the error message. Callers must test the result for null
// before using it.
AppState* State(const char* caller)
{
    Engine* e = Engine::TryCurrent();
    if (!e)
    {
        Log::Errorf("Application::{}: no engine is running", caller);
        return nullptr;
    }
    return &e->Service<AppState>();
}

// Returns a reference either to the engine's state or to one shared constant object, so reads
// without an engine give the initial values and log nothing.
const AppState& Read()
{
    static const AppState defaults;
    Engine* e = Engine::TryCurrent();
    return e ? e->Service<AppState>() : defaults;
}

constexpr std::pair<const char*, SystemLanguage> kLanguages[] = {
    {"Arabic", SystemLanguage::Arabic},
    {"Chinese", SystemLanguage::Chinese},
    {"English", SystemLanguage::English},
    {"French", SystemLanguage::French},
    {"German", SystemLanguage::German},
    {"Hindi", SystemLanguage::Hindi},
    {"Indonesian", SystemLanguage::Indonesian},
    {"Japanese", SystemLanguage::Japanese},
    {"Korean", SystemLanguage::Korean},
    {"Portuguese", SystemLanguage::Portuguese},
    {"Russian", SystemLanguage::Russian},
    {"Spanish", SystemLanguage::Spanish},
    {"Thai", SystemLanguage::Thai},
    {"Turkish", SystemLanguage::Turkish},
    {"Vietnamese", SystemLanguage::Vietnamese},
    {"Unknown", SystemLanguage::Unknown},
};

bool HttpUrl(std::string_view url)
{
    std::string lower(url.substr(0, 8));
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return (lower.starts_with("http://") && url.size() > 7) || (lower.starts_with("https://") && url.size() > 8);
}

} // namespace

int Application::targetFrameRate()
{
    Engine* e = Engine::TryCurrent();
    return e ? e->time().targetFrameRate : -1;
}

void Application::SetTargetFrameRate(int fps)
{
    Engine* e = Engine::TryCurrent();
    if (!e)
    {
        Log::Error("Application::SetTargetFrameRate: no engine is running");
        return;
    }
    // Zero and all negative rates are stored as -1, so setting 0 reads back as -1.
    e->mutableTime().targetFrameRate = fps <= 0 ? -1 : fps;
}

std::string Application::version()
{
    return Read().version;
}
void Application::SetVersion(std::string version)
{
    if (AppState* s = State("SetVersion")) s->version = std::move(version);
}

RuntimePlatform Application::platform()
{
    return Read().platform;
}
void Application::SetPlatform(RuntimePlatform platform)
{
    if (AppState* s = State("SetPlatform")) s->platform = platform;
}
bool Application::isEditor()
{
    return platform() == RuntimePlatform::LinuxEditor;
}
bool Application::isMobilePlatform()
{
    return platform() == RuntimePlatform::Android || platform() == RuntimePlatform::IPhonePlayer;
}

SystemLanguage Application::systemLanguage()
{
    return Read().language;
}
void Application::SetSystemLanguage(SystemLanguage language)
{
    if (AppState* s = State("SetSystemLanguage")) s->language = language;
}

// The match is exact and case-sensitive: "German" is found, "german" is logged and becomes
// Unknown. The name "Unknown" is in the table, so asking for it logs no error.
void Application::SetSystemLanguage(std::string_view name)
{
    for (const auto& [n, value] : kLanguages)
        if (name == n)
        {
            SetSystemLanguage(value);
            return;
        }
    Log::Errorf("Application::SetSystemLanguage: unknown language \"{}\"; using Unknown", name);
    SetSystemLanguage(SystemLanguage::Unknown);
}

void Application::OpenURL(std::string_view url)
{
    AppState* s = State("OpenURL");
    if (!s) return;
    if (!HttpUrl(url))
    {
        Log::Errorf("Application::OpenURL: \"{}\" refused: only http and https URLs are opened", url);
        return;
    }
    const std::string u(url);
    // A handler replaces the recording, so URLs passed to it do not appear in openedUrls().
    if (s->urlHandler)
        s->urlHandler(u);
    else
        s->opened.push_back(u);
}

void Application::SetUrlHandler(UrlHandler handler)
{
    if (AppState* s = State("SetUrlHandler")) s->urlHandler = std::move(handler);
}

std::vector<std::string> Application::openedUrls()
{
    return Read().opened;
}

void Application::Quit()
{
    if (AppState* s = State("Quit"))
    {
        s->quit = true;
        Log::Info("Application.Quit requested (headless: nothing quits)");
    }
}

bool Application::quitRequested()
{
    return Read().quit;
}

NetworkReachability Application::internetReachability()
{
    return Read().reachability;
}
void Application::SetInternetReachability(NetworkReachability reachability)
{
    if (AppState* s = State("SetInternetReachability")) s->reachability = reachability;
}

bool Application::HasUserAuthorizedPermission(std::string_view permission)
{
    const AppState& s = Read();
    return s.granted.find(permission) != s.granted.end();
}

void Application::RequestUserPermission(std::string_view permission)
{
    AppState* s = State("RequestUserPermission");
    if (!s) return;
    // Recorded before the answer is looked up, so refused and repeated requests are listed too, in
    // call order.
    s->requests.emplace_back(permission);
    const auto it = s->answers.find(permission);
    // A permission with no scripted answer is treated as refused. A refusal does not remove an
    // earlier grant, since this code only adds to the granted set.
    if (it != s->answers.end() && it->second) s->granted.emplace(permission);
}

// Setting the answer to true grants nothing by itself; the permission is held only after a later
// RequestUserPermission call.
void Application::SetPermissionAnswer(std::string_view permission, bool granted)
{
    if (AppState* s = State("SetPermissionAnswer")) s->answers[std::string(permission)] = granted;
}

std::vector<std::string> Application::requestedPermissions()
{
    return Read().requests;
}

std::string Application::persistentDataPath()
{
    return Files::FolderPath(AppFolder::Persistent);
}
std::string Application::temporaryCachePath()
{
    return Files::FolderPath(AppFolder::TemporaryCache);
}
std::string Application::dataPath()
{
    return Files::FolderPath(AppFolder::AppData);
}

} // namespace engine

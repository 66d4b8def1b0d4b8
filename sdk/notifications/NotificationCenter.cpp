/*
 * Simulates a device's local notifications: channels, scheduled and displayed notifications, and
 * the user's permission. The public calls fetch the current sandbox, then work on its
 * NotificationStore under the store's mutex, and each change is written to disk before the lock is
 * released. Sending stores a notification and arms a timer on the main lane; when the timer runs,
 * Fire moves the entry from scheduled to displayed, or drops it if permission is not granted. A
 * channel must be registered before anything is sent to it. Loading the file arms the stored
 * notifications again, so they outlive a restart.
 */
#include "sdk/notifications/NotificationCenter.h"

#include "engine/core/JsonInput.h"
#include "engine/core/Log.h"
#include "engine/core/Threads.h"
#include "engine/core/Time.h"
#include "sdk/sandbox/Sandbox.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

namespace sdk::notifications
{

using sandbox::Lane;
using sandbox::Sandbox;
using sandbox::TraceKind;

namespace
{

using Clock = std::chrono::system_clock;

// Drops any fraction of a millisecond, so a time that went through the file can differ from the
// original by less than 1 ms.
std::int64_t ToMillis(Clock::time_point t)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

// A stored time beyond what the clock can hold saturates at its ends (never an overflow).
Clock::time_point FromMillis(std::int64_t ms)
{
    // The largest whole number of milliseconds the clock's own unit can hold. With a nanosecond
    // clock that is 9223372036854, so the conversion below, which multiplies by 1000000, still
    // fits in 64 bits.
    constexpr std::int64_t limit =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::duration::max()).count();
    return Clock::time_point(std::chrono::milliseconds(std::clamp(ms, -limit, limit)));
}

// These names are stored in the file and matched again by PermissionFrom; changing one makes files
// already written read back as NotRequested.
const char* PermissionName(PermissionStatus p)
{
    switch (p)
    {
    case PermissionStatus::NotRequested:
        return "notRequested";
    case PermissionStatus::Granted:
        return "granted";
    case PermissionStatus::Denied:
        return "denied";
    case PermissionStatus::DeniedDontAskAgain:
        return "dontAskAgain";
    }
    // Reached only for a value outside the enum; it also keeps the function returning on every
    // path.
    return "notRequested";
}

// Inverts PermissionName by trying each status, so the spellings live in one place. It reads both
// the stored state and the configured answer; an unknown name gives NotRequested.
PermissionStatus PermissionFrom(const std::string& name)
{
    for (const PermissionStatus p : {PermissionStatus::NotRequested, PermissionStatus::Granted,
                                     PermissionStatus::Denied, PermissionStatus::DeniedDontAskAgain})
        if (name == PermissionName(p)) return p;
    return PermissionStatus::NotRequested;
}

// Shared by the file and the trace. Only fireTimeMs is read back; fireTime is the same moment cut
// to whole seconds for people to read, so 1700000000999 ms is formatted from 1700000000.
nlohmann::json ToJson(const ScheduledNotification& n)
{
    return {{"id", n.id},
            {"channel", n.channelId},
            {"title", n.notification.title},
            {"text", n.notification.text},
            {"fireTime", sandbox::FormatDateTime(ToMillis(n.notification.fireTime) / 1000)},
            {"fireTimeMs", ToMillis(n.notification.fireTime)}};
}

// The device's notification state in one sandbox, mirrored to <stateDir>/notifications.json.
class NotificationStore final : public sandbox::SandboxModule
{
public:
    // The sandbox reference is already set when the body runs, which Load needs for the state
    // directory and for arming timers.
    explicit NotificationStore(Sandbox& sb) : sb_(sb) { Load(); }
    // Reloads from the directory now configured and discards what is in memory. Timers armed
    // earlier stay queued; Fire copes with them by looking their id up again.
    void OnConfigure() override { Load(); }

    std::mutex mutex; // guards the fields below
    // Saved with the rest, so ids go on rising after a restart.
    int nextId = 1;
    PermissionStatus permission = PermissionStatus::NotRequested;
    std::vector<NotificationChannel> channels;
    std::vector<ScheduledNotification> scheduled;
    std::vector<ScheduledNotification> displayed;

    // Arms the display of one scheduled notification (lock not held).
    void Arm(const ScheduledNotification& n)
    {
        // A fire time of 10500 ms at wall time 8000 ms gives 2.5 seconds. A time already past
        // gives a negative number, which is raised to 0 below.
        const double delay = static_cast<double>(ToMillis(n.notification.fireTime) - sb_.WallMillis()) / 1000.0;
        const int id = n.id;
        // Captures the id and not the notification, so that Fire sees the list as it is then and
        // notices a cancellation. The store must still exist when the lane runs this.
        sb_.ScheduleAfter(Lane::Main, std::max(0.0, delay), [this, id] { Fire(id); });
    }

    // Writes the file (lock held).
    void SaveLocked() const
    {
        const std::string dir = sb_.options().stateDir;
        // Without a state directory the store lives in memory only.
        if (dir.empty()) return;
        nlohmann::json j;
        j["nextId"] = nextId;
        j["permission"] = PermissionName(permission);
        // Starting from an explicit array makes an empty list save as [] instead of leaving the
        // key out.
        j["channels"] = nlohmann::json::array();
        for (const auto& c : channels)
            j["channels"].push_back({{"id", c.id},
                                     {"name", c.name},
                                     {"importance", static_cast<int>(c.importance)},
                                     {"description", c.description}});
        j["scheduled"] = nlohmann::json::array();
        for (const auto& n : scheduled)
            j["scheduled"].push_back(ToJson(n));
        j["displayed"] = nlohmann::json::array();
        for (const auto& n : displayed)
            j["displayed"].push_back(ToJson(n));
        std::error_code ec;
        // The error is not looked at here: if the directory could not be made, opening the file
        // below fails and is logged.
        std::filesystem::create_directories(dir, ec);
        const std::filesystem::path path = std::filesystem::path(dir) / "notifications.json";
        // The text goes to a neighbouring file first and is then renamed over the real one, so a
        // reader does not meet a half-written notifications.json.
        const std::filesystem::path temp = path.string() + ".tmp";
        {
            // The surrounding block closes the stream, and so flushes it, before the rename.
            std::ofstream out(temp, std::ios::trunc);
            out << j.dump(2);
            if (!out)
            {
                engine::Log::Errorf("{}: cannot write the notifications file", temp.string());
                return;
            }
        }
        std::filesystem::rename(temp, path, ec);
        if (ec) engine::Log::Errorf("{}: cannot replace the notifications file: {}", path.string(), ec.message());
    }

private:
    // Resets every field first, so each early return leaves a usable, empty store. Only the
    // scheduled entries get timers; displayed ones are just restored.
    void Load()
    {
        std::vector<ScheduledNotification> arm;
        {
            std::lock_guard lock(mutex);
            nextId = 1;
            permission = PermissionStatus::NotRequested;
            channels.clear();
            scheduled.clear();
            displayed.clear();
            const std::string dir = sb_.options().stateDir;
            if (dir.empty()) return;
            const std::filesystem::path path = std::filesystem::path(dir) / "notifications.json";
            engine::JsonInput::File file = engine::JsonInput::ReadFile(path);
            if (file.missing) return; // nothing stored yet
            if (!file.text)
            {
                engine::Log::Errorf("{}: {}; no notifications restored", path.string(), file.error);
                return;
            }
            engine::JsonInput::Parsed parsed = engine::JsonInput::Parse(*file.text);
            if (!parsed.value)
            {
                const auto [line, column] = sandbox::LineColumn(*file.text, parsed.byte);
                engine::Log::Errorf("{}: line {}, column {}: malformed JSON ({}); no notifications restored",
                                    path.string(), line, column, parsed.error);
                return;
            }
            if (!ReadAll(*parsed.value))
            {
                engine::Log::Errorf("{}: line 1, column 1: unexpected content; no notifications restored",
                                    path.string());
                // ReadAll fills the fields as it goes and may have stopped halfway, so they are
                // reset again to avoid keeping part of a file.
                nextId = 1;
                permission = PermissionStatus::NotRequested;
                channels.clear();
                scheduled.clear();
                displayed.clear();
                return;
            }
            // Copied so that the timers can be armed after the lock is released, as Arm requires.
            arm = scheduled;
        }
        for (const auto& n : arm)
            Arm(n);
    }

    // Returns false on the first entry that does not fit, which makes Load reject the whole file.
    // Fields read with value() have defaults when absent; a channel's id and a notification's id,
    // channel and fireTimeMs are required, and at() throws without them. A wrong type throws as
    // well and is caught here.
    bool ReadAll(const nlohmann::json& j)
    {
        if (!j.is_object()) return false;
        try
        {
            nextId = j.value("nextId", 1);
            permission = PermissionFrom(j.value("permission", std::string("notRequested")));
            for (const auto& c : j.value("channels", nlohmann::json::array()))
                channels.push_back({c.at("id").get<std::string>(), c.value("name", std::string()),
                                    static_cast<Importance>(c.value("importance", 3)),
                                    c.value("description", std::string())});
            const auto read = [](const nlohmann::json& list, std::vector<ScheduledNotification>& out)
            {
                for (const auto& n : list)
                    out.push_back({n.at("id").get<int>(), n.at("channel").get<std::string>(),
                                   Notification{n.value("title", std::string()), n.value("text", std::string()),
                                                FromMillis(n.at("fireTimeMs").get<std::int64_t>())}});
            };
            read(j.value("scheduled", nlohmann::json::array()), scheduled);
            read(j.value("displayed", nlohmann::json::array()), displayed);
        }
        catch (const nlohmann::json::exception&)
        {
            return false;
        }
        return true;
    }

    // Handles one timer. The decision and the change to the lists happen under the lock; arming
    // again and recording wait until it is released.
    void Fire(int id)
    {
        ScheduledNotification shown;
        std::optional<ScheduledNotification> later;
        bool granted = false;
        {
            std::lock_guard lock(mutex);
            const auto it =
                std::find_if(scheduled.begin(), scheduled.end(), [id](const auto& n) { return n.id == id; });
            if (it == scheduled.end()) return; // cancelled meanwhile
            // A notification due exactly now is shown. One due at 60000 ms when the clock reads
            // 45000 is armed again for the remaining 15 seconds.
            if (ToMillis(it->notification.fireTime) > sb_.WallMillis())
                later = *it; // not due yet (armed before a restart moved the clock)
            else
            {
                // Copied before the erase, which invalidates the iterator.
                shown = *it;
                scheduled.erase(it);
                // Permission counts at display time, not when the notification was sent. Without
                // it the entry is still used up, and the trace says shown is false.
                granted = permission == PermissionStatus::Granted;
                if (granted) displayed.push_back(shown);
                SaveLocked();
            }
        }
        if (later)
        {
            Arm(*later);
            return;
        }
        sb_.Record("notifications", TraceKind::Callback, "NotificationDisplayed",
                   {{"id", shown.id}, {"channel", shown.channelId}, {"shown", granted}});
    }

    Sandbox& sb_;
};

// Gate for the calls that change state: off the main thread it logs the call and returns null, and
// the caller then does nothing. The getters below skip this check and rely on the mutex.
Sandbox* MainThreadSandbox(const char* call)
{
    if (!engine::IsMainThread())
    {
        engine::Log::Errorf("[Notifications] {} called off the main thread; dropped", call);
        return nullptr;
    }
    return Sandbox::Acquire(call);
}

} // namespace

void NotificationCenter::RegisterNotificationChannel(const NotificationChannel& channel)
{
    Sandbox* sb = MainThreadSandbox("NotificationCenter.RegisterNotificationChannel");
    if (!sb) return;
    sb->Record("notifications", TraceKind::Call, "RegisterNotificationChannel",
               {{"id", channel.id},
                {"name", channel.name},
                {"importance", static_cast<int>(channel.importance)},
                {"description", channel.description}});
    auto& store = sb->Module<NotificationStore>();
    std::lock_guard lock(store.mutex);
    const auto it =
        std::find_if(store.channels.begin(), store.channels.end(), [&](const auto& c) { return c.id == channel.id; });
    // Registering an id again replaces the channel in place, so its position in the list stays and
    // no duplicate appears.
    if (it != store.channels.end())
        *it = channel;
    else
        store.channels.push_back(channel);
    store.SaveLocked();
}

// Returns the new id, or -1 when the call is dropped: wrong thread, no sandbox or unknown channel.
// A rejected notification uses up no id. A fire time in the past is accepted and armed with no
// delay.
int NotificationCenter::SendNotification(const Notification& notification, const std::string& channelId)
{
    Sandbox* sb = MainThreadSandbox("NotificationCenter.SendNotification");
    if (!sb) return -1;
    auto& store = sb->Module<NotificationStore>();
    ScheduledNotification n;
    {
        std::lock_guard lock(store.mutex);
        const bool known =
            std::any_of(store.channels.begin(), store.channels.end(), [&](const auto& c) { return c.id == channelId; });
        if (!known)
        {
            sb->Record("notifications", TraceKind::Call, "SendNotification",
                       {{"channel", channelId}, {"title", notification.title}, {"rejected", "unknown channel"}});
            engine::Log::Errorf("[Notifications] no channel \"{}\" is registered; the notification is dropped",
                                channelId);
            return -1;
        }
        // The local copy lets the trace and Arm below work without the lock.
        n = ScheduledNotification{store.nextId++, channelId, notification};
        store.scheduled.push_back(n);
        store.SaveLocked();
    }
    // Recorded before arming, so the trace has the call ahead of the display it leads to.
    sb->Record("notifications", TraceKind::Call, "SendNotification", ToJson(n));
    store.Arm(n);
    return n.id;
}

void NotificationCenter::CancelAllScheduledNotifications()
{
    Sandbox* sb = MainThreadSandbox("NotificationCenter.CancelAllScheduledNotifications");
    if (!sb) return;
    sb->Record("notifications", TraceKind::Call, "CancelAllScheduledNotifications");
    auto& store = sb->Module<NotificationStore>();
    std::lock_guard lock(store.mutex);
    // The timers are not stopped; each later finds its id missing in Fire and ends there. nextId
    // is left alone, so a new notification does not take the id of a cancelled one that still has
    // a timer.
    store.scheduled.clear();
    store.SaveLocked();
}

void NotificationCenter::CancelAllDisplayedNotifications()
{
    Sandbox* sb = MainThreadSandbox("NotificationCenter.CancelAllDisplayedNotifications");
    if (!sb) return;
    sb->Record("notifications", TraceKind::Call, "CancelAllDisplayedNotifications");
    auto& store = sb->Module<NotificationStore>();
    std::lock_guard lock(store.mutex);
    // Scheduled entries and their timers are untouched and will still be displayed when due.
    store.displayed.clear();
    store.SaveLocked();
}

// Hands out a copy, made before the lock is released, so the caller can keep it while the store
// changes. The other getters work the same way.
std::vector<ScheduledNotification> NotificationCenter::ScheduledNotifications()
{
    Sandbox* sb = Sandbox::Acquire("NotificationCenter.ScheduledNotifications");
    if (!sb) return {};
    auto& store = sb->Module<NotificationStore>();
    std::lock_guard lock(store.mutex);
    return store.scheduled;
}

std::vector<ScheduledNotification> NotificationCenter::DisplayedNotifications()
{
    Sandbox* sb = Sandbox::Acquire("NotificationCenter.DisplayedNotifications");
    if (!sb) return {};
    auto& store = sb->Module<NotificationStore>();
    std::lock_guard lock(store.mutex);
    return store.displayed;
}

std::vector<NotificationChannel> NotificationCenter::Channels()
{
    Sandbox* sb = Sandbox::Acquire("NotificationCenter.Channels");
    if (!sb) return {};
    auto& store = sb->Module<NotificationStore>();
    std::lock_guard lock(store.mutex);
    return store.channels;
}

PermissionStatus NotificationCenter::UserPermission()
{
    Sandbox* sb = Sandbox::Acquire("NotificationCenter.UserPermission");
    if (!sb) return PermissionStatus::NotRequested;
    auto& store = sb->Module<NotificationStore>();
    std::lock_guard lock(store.mutex);
    return store.permission;
}

// Answers later through the main lane. Until then UserPermission gives the old status. If the call
// is dropped, the callback is not run.
void NotificationCenter::RequestPermission(std::function<void(PermissionStatus)> answered)
{
    Sandbox* sb = MainThreadSandbox("NotificationCenter.RequestPermission");
    if (!sb) return;
    sb->Record("notifications", TraceKind::Call, "RequestPermission", {{"permission", kPostNotificationsPermission}});
    auto& store = sb->Module<NotificationStore>();
    PermissionStatus current;
    {
        std::lock_guard lock(store.mutex);
        current = store.permission;
    }
    // Granted and DeniedDontAskAgain are settled: the same status comes back with no delay. From
    // NotRequested or Denied the configured answer is used after the configured latency, so Denied
    // with "granted" configured becomes Granted.
    const bool final = current == PermissionStatus::Granted || current == PermissionStatus::DeniedDontAskAgain;
    const PermissionStatus answer = final ? current : PermissionFrom(sb->config().notifications.permission);
    const double delay = final ? 0 : sb->config().notifications.answerLatencySeconds;
    // The answer is fixed at the time of the call. The closure refers to the sandbox and its
    // store, so both must outlive it.
    sb->ScheduleAfter(
        Lane::Main, delay,
        [sb, &store, answer, answered = std::move(answered)]
        {
            {
                // Held only for the update: the callback may call back into NotificationCenter,
                // and locking this non-recursive mutex twice on one thread would be undefined.
                std::lock_guard lock(store.mutex);
                store.permission = answer;
                store.SaveLocked();
            }
            sb->Record("notifications", TraceKind::Callback, "RequestPermission", {{"answer", PermissionName(answer)}});
            if (answered) answered(answer);
        });
}

// Reads the clock that Arm and Fire compare against, so fire times should be built from it.
// Without a sandbox it falls back to the system clock.
Clock::time_point NotificationCenter::Now()
{
    const Sandbox* sb = Sandbox::Current();
    return sb ? FromMillis(sb->WallMillis()) : Clock::now();
}

} // namespace sdk::notifications

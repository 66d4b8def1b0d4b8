/*
 * Turns the JSON text of a sandbox file into a SandboxConfig that starts out full of defaults and
 * is overwritten field by field. Load fetches the text and hands it to Parse, which checks the
 * syntax and the root type and then lets a Reader walk the tree. The Reader changes a setting only
 * after its value has passed the type and range checks, so a bad value costs one log line and
 * nothing else. The order matters inside a network: its defaults are read before its units,
 * because each unit begins as a copy of them. The date and line/column helpers stand apart from
 * the Reader and keep no state.
 */
#include "sdk/sandbox/SandboxConfig.h"

#include "engine/core/JsonInput.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace sdk::sandbox
{

using nlohmann::json;

namespace
{

const char* TypeName(const json& j)
{
    return j.type_name();
}

// Reads typed fields with one error line per bad value (file and JSON path); the field keeps its default.
class Reader
{
public:
    explicit Reader(std::string file) : file_(std::move(file)) {}

    // The path is written as a JSON pointer such as /admob/units/banner/fill, so the offending
    // value can be found in the file directly.
    void Error(const std::string& path, const std::string& what) const
    {
        engine::Log::Errorf("{}: at {}: {}; default used", file_, path, what);
    }

    // Gives null for a missing key, which the readers treat as "not set" and pass over without a
    // log line. The pointer refers into `obj`, so it must not outlive it.
    const json* Member(const json& obj, const char* key) const
    {
        const auto it = obj.find(key);
        return it == obj.end() ? nullptr : &*it;
    }

    // False covers two cases: the key is missing, which is silent, or its value is not an object,
    // which is logged. An explicit null counts as the second case. `out` is non-null exactly when
    // the result is true.
    bool Object(const json& obj, const char* key, const std::string& path, const json*& out) const
    {
        out = Member(obj, key);
        if (!out) return false;
        if (!out->is_object())
        {
            Error(path + "/" + key, std::string("expected an object, got ") + TypeName(*out));
            out = nullptr;
            return false;
        }
        return true;
    }

    // Both bounds are inclusive, and integers are accepted as well as fractions. With bounds 0 and
    // 1, a fill of 1 is stored, while 1.2 is logged and leaves `out` as it was.
    void Number(const json& obj, const char* key, const std::string& path, double& out, double min = -1e300,
                double max = 1e300) const
    {
        const json* v = Member(obj, key);
        if (!v) return;
        if (!v->is_number())
        {
            Error(path + "/" + key, std::string("expected a number, got ") + TypeName(*v));
            return;
        }
        const double d = v->get<double>();
        if (d < min || d > max)
        {
            Error(path + "/" + key, "value out of range");
            return;
        }
        out = d;
    }

    void Float(const json& obj, const char* key, const std::string& path, float& out, double min, double max) const
    {
        // Number works on a double seeded with the present value, so a missing or rejected member
        // writes that same value back. Float to double and back is exact, so the default does not
        // drift.
        double d = out;
        Number(obj, key, path, d, min, max);
        out = static_cast<float>(d);
    }

    void Int(const json& obj, const char* key, const std::string& path, int& out, int min = -(1 << 30),
             int max = 1 << 30) const
    {
        const json* v = Member(obj, key);
        if (!v) return;
        // A number written with a fraction, even 2.0, is a float to the JSON library and is
        // rejected here.
        if (!v->is_number_integer())
        {
            Error(path + "/" + key, std::string("expected an integer, got ") + TypeName(*v));
            return;
        }
        // The value is read in a wider type and compared before it is narrowed. The default limits
        // of plus and minus 2^30 fit an int, so the cast keeps the value.
        const auto i = v->get<long long>();
        if (i < min || i > max)
        {
            Error(path + "/" + key, "value out of range");
            return;
        }
        out = static_cast<int>(i);
    }

    void Bool(const json& obj, const char* key, const std::string& path, bool& out) const
    {
        const json* v = Member(obj, key);
        if (!v) return;
        // There is no conversion: 1, 0 and "true" are all logged as wrong types.
        if (!v->is_boolean())
        {
            Error(path + "/" + key, std::string("expected true or false, got ") + TypeName(*v));
            return;
        }
        out = v->get<bool>();
    }

    void Text(const json& obj, const char* key, const std::string& path, std::string& out) const
    {
        const json* v = Member(obj, key);
        if (!v) return;
        if (!v->is_string())
        {
            Error(path + "/" + key, std::string("expected a text, got ") + TypeName(*v));
            return;
        }
        out = v->get<std::string>();
    }

    // Reads a text that must be one of `allowed`; the comparison is exact, including upper and
    // lower case.
    void OneOf(const json& obj, const char* key, const std::string& path, std::string& out,
               std::initializer_list<const char*> allowed) const
    {
        std::string value = out;
        Text(obj, key, path, value);
        // An unchanged value means the key was missing, had the wrong type (Text has logged it
        // already) or repeats the current setting. Returning here avoids a second error line for
        // the same fault.
        if (value == out) return;
        if (std::none_of(allowed.begin(), allowed.end(), [&](const char* a) { return value == a; }))
        {
            Error(path + "/" + key, "unknown value \"" + value + "\"");
            return;
        }
        out = value;
    }

    // [min, max] or one number for both.
    void Range(const json& obj, const char* key, const std::string& path, double& min, double& max) const
    {
        const json* v = Member(obj, key);
        if (!v) return;
        // A single number fixes both ends: 2 gives min = max = 2, so there is no spread. A
        // negative number fails this test and the array test too, and so reaches the error below.
        if (v->is_number() && v->get<double>() >= 0)
        {
            min = max = v->get<double>();
            return;
        }
        // The size and both element types are tested before the values are read, and the order of
        // the && terms guarantees that. [0.5, 2] is accepted; [2, 0.5] and [1] are logged and both
        // ends keep their old values.
        if (v->is_array() && v->size() == 2 && (*v)[0].is_number() && (*v)[1].is_number() &&
            (*v)[0].get<double>() >= 0 && (*v)[0].get<double>() <= (*v)[1].get<double>())
        {
            min = (*v)[0].get<double>();
            max = (*v)[1].get<double>();
            return;
        }
        Error(path + "/" + key, "expected seconds or [min, max] with 0 <= min <= max");
    }

    // Reads an error object stored under a key, whereas ReadError takes the object itself. The
    // split lets the entries of an `errors` list share the same field reading.
    void Error_(const json& obj, const char* key, const std::string& path, ErrorSettings& out) const
    {
        const json* v = nullptr;
        if (!Object(obj, key, path, v)) return;
        ReadError(*v, path + "/" + key, out);
    }

    // `v` must already be known to be an object. A field it lacks keeps what `out` holds, so
    // {"code": 7} changes the code and leaves the message.
    void ReadError(const json& v, const std::string& path, ErrorSettings& out) const
    {
        Int(v, "code", path, out.code);
        Text(v, "message", path, out.message);
    }

    // Distinguishes three inputs: a missing key keeps the current texture, null removes it, and an
    // object changes it. Null is therefore the way to say that an ad lacks this asset.
    void Texture(const json& obj, const char* key, const std::string& path, std::optional<TextureSettings>& out) const
    {
        const json* v = Member(obj, key);
        if (!v) return;
        if (v->is_null())
        {
            out.reset();
            return;
        }
        if (!v->is_object())
        {
            Error(path + "/" + key, std::string("expected a texture object or null, got ") + TypeName(*v));
            return;
        }
        // Starts from the texture already set, so a partial object overrides only what it names:
        // {"width": 64} on the default icon gives "icon" at 64 x 128. If an earlier null removed
        // the texture, the start is an empty name and 0 x 0.
        TextureSettings t = out.value_or(TextureSettings{});
        Text(*v, "name", path + "/" + key, t.name);
        Int(*v, "width", path + "/" + key, t.width, 0, 16384);
        Int(*v, "height", path + "/" + key, t.height, 0, 16384);
        out = t;
    }

    // Overlays the given fields on `n`, which already holds either the built-in assets or those
    // from the network's defaults. Images are the exception: the list is replaced as a whole,
    // never merged.
    void Native(const json& obj, const std::string& path, NativeSettings& n) const
    {
        Text(obj, "headline", path, n.headline);
        Text(obj, "body", path, n.body);
        Text(obj, "callToAction", path, n.callToAction);
        Text(obj, "advertiser", path, n.advertiser);
        Text(obj, "price", path, n.price);
        Text(obj, "store", path, n.store);
        Number(obj, "starRating", path, n.starRating, 0, 5);
        Texture(obj, "icon", path, n.icon);
        Texture(obj, "adChoices", path, n.adChoices);
        if (const json* imgs = Member(obj, "images"))
        {
            if (!imgs->is_array())
            {
                Error(path + "/images", "expected a list of textures");
                // Images are read last, so leaving here skips no other field and the previous list
                // stays.
                return;
            }
            std::vector<TextureSettings> list;
            for (size_t i = 0; i < imgs->size(); ++i)
            {
                std::optional<TextureSettings> t = TextureSettings{};
                // Texture looks its value up by key, but a list element has none, so each element
                // is wrapped in a one-member object. The double braces make the JSON library build
                // {"t": element} from the key and value pair.
                const json wrap = {{"t", (*imgs)[i]}};
                Texture(wrap, "t", path + "/images/" + std::to_string(i), t);
                // A null element has reset `t`, so it adds nothing to the list.
                if (t) list.push_back(*t);
            }
            // Swapped in only after the whole list has been read. An empty list in the file is
            // accepted and gives an ad without images.
            n.images = std::move(list);
        }
    }

    // Overlays one unit object on `u`. It serves both a network's `defaults` and its single units;
    // the caller decides what `u` holds beforehand, and that is what absent keys fall back to.
    void Unit(const json& obj, const std::string& path, UnitSettings& u) const
    {
        Number(obj, "fill", path, u.fill, 0, 1);
        Range(obj, "latencySeconds", path, u.latencyMinSeconds, u.latencyMaxSeconds);
        if (const json* errs = Member(obj, "errors"))
        {
            // An empty list is refused because a failed load draws one of these errors and needs
            // at least one to draw from.
            if (!errs->is_array() || errs->empty())
                Error(path + "/errors", "expected a non-empty list of {code, message}");
            else
            {
                std::vector<ErrorSettings> list;
                for (size_t i = 0; i < errs->size(); ++i)
                {
                    if (!(*errs)[i].is_object())
                    {
                        Error(path + "/errors/" + std::to_string(i), "expected {code, message}");
                        continue;
                    }
                    // Each entry starts from the plain ErrorSettings, not from the errors it
                    // replaces. An entry with only a message therefore gets code 3, also under
                    // `max`, whose own default is 204.
                    ErrorSettings e;
                    ReadError((*errs)[i], path + "/errors/" + std::to_string(i), e);
                    list.push_back(e);
                }
                // When every entry was bad, the earlier errors stay, so reading a file never
                // empties the list. Otherwise the good entries replace the old list completely.
                if (!list.empty()) u.errors = std::move(list);
            }
        }
        Number(obj, "revenue", path, u.revenue, 0, 1e6);
        Text(obj, "currency", path, u.currency);
        OneOf(obj, "precision", path, u.precision, {"estimated", "exact", "publisher_defined", "unknown"});
        Text(obj, "network", path, u.network);
        Number(obj, "displaySeconds", path, u.displaySeconds, 0, 3600);
        Number(obj, "refreshSeconds", path, u.refreshSeconds, 0, 86400);
        Number(obj, "clickProbability", path, u.clickProbability, 0, 1);
        Number(obj, "showFailProbability", path, u.showFailProbability, 0, 1);
        Error_(obj, "showError", path, u.showError);
        Text(obj, "rewardType", path, u.rewardType);
        Number(obj, "rewardAmount", path, u.rewardAmount, 0, 1e9);
        const json* native = nullptr;
        // The native assets are overlaid too, so a unit that sets only the headline keeps the
        // body, icon and images of its network.
        if (Object(obj, "native", path, native)) Native(*native, path + "/native", u.native);
    }

    // Reads one network section, named by `key`, into `n`, which arrives with that network's
    // built-in defaults.
    void Network(const json& root, const char* key, NetworkSettings& n) const
    {
        const json* obj = nullptr;
        if (!Object(root, key, "", obj)) return;
        const std::string path = std::string("/") + key;
        Number(*obj, "initLatencySeconds", path, n.initLatencySeconds, 0, 3600);
        const json* defaults = nullptr;
        // This must come before the units below, which copy n.defaults. The position of `defaults`
        // in the file does not matter, since it is looked up by key.
        if (Object(*obj, "defaults", path, defaults)) Unit(*defaults, path + "/defaults", n.defaults);
        const json* units = nullptr;
        if (Object(*obj, "units", path, units))
        {
            for (const auto& [id, value] : units->items())
            {
                const std::string upath = path + "/units/" + id;
                if (!value.is_object())
                {
                    Error(upath, std::string("expected an object, got ") + TypeName(value));
                    // A unit of the wrong type gets no entry in the map at all; the units after it
                    // are still read.
                    continue;
                }
                // The copy is what makes units inherit: with a default fill of 0.5, a unit that
                // gives only a revenue also ends up with fill 0.5. Changing `u` leaves n.defaults
                // untouched for the next unit.
                UnitSettings u = n.defaults;
                Unit(value, upath, u);
                n.units[id] = std::move(u);
            }
        }
    }

    // `root` must be an object, which Parse checks first. Sections are independent: a missing or
    // wrong one leaves its part of `c` at the defaults and the rest is still read. The empty path
    // makes top-level errors start with a single slash.
    void Read(const json& root, SandboxConfig& c) const
    {
        Bool(root, "fullscreenPausesApp", "", c.fullscreenPausesApp);
        const json* screen = nullptr;
        if (Object(root, "screen", "", screen))
        {
            // The lower bounds for size and density lie above zero, so a file cannot set any of
            // the three to 0.
            Int(*screen, "widthPx", "/screen", c.screen.widthPx, 1, 100000);
            Int(*screen, "heightPx", "/screen", c.screen.heightPx, 1, 100000);
            Float(*screen, "density", "/screen", c.screen.density, 0.1, 20);
        }
        // The text goes into a local copy first, so one that does not parse never reaches the
        // config. A value of the wrong type leaves the copy equal to the default, which skips the
        // check and a second error line.
        std::string start = c.startTime;
        Text(root, "startTime", "", start);
        if (start != c.startTime)
        {
            if (ParseDateTime(start))
                c.startTime = start;
            else
                Error("/startTime", "expected yyyy-MM-ddTHH:mm:ss");
        }
        Network(root, "admob", c.admob);
        Network(root, "max", c.max);

        const json* fb = nullptr;
        if (Object(root, "firebase", "", fb))
        {
            OneOf(*fb, "dependencyStatus", "/firebase", c.firebase.dependencyStatus,
                  {"Available", "UnavailableDisabled", "UnavailableInvalid", "UnavailableMissing",
                   "UnavailablePermission", "UnavailableUpdating", "UnavailableUpdaterequired", "UnavailableOther"});
            Number(*fb, "taskLatencySeconds", "/firebase", c.firebase.taskLatencySeconds, 0, 3600);
            const json* rc = nullptr;
            if (Object(*fb, "remoteConfig", "/firebase", rc))
            {
                Text(*rc, "source", "/firebase/remoteConfig", c.firebase.remoteConfig.source);
                Number(*rc, "latencySeconds", "/firebase/remoteConfig", c.firebase.remoteConfig.latencySeconds, 0,
                       3600);
                // A time-out has to be at least 0.01 seconds; 0 is out of range here, unlike the
                // latencies, where it means no delay.
                Number(*rc, "timeoutSeconds", "/firebase/remoteConfig", c.firebase.remoteConfig.timeoutSeconds, 0.01,
                       600);
            }
        }

        const json* adj = nullptr;
        if (Object(root, "adjust", "", adj))
        {
            Bool(*adj, "enabled", "/adjust", c.adjust.enabled);
            Number(*adj, "answerLatencySeconds", "/adjust", c.adjust.answerLatencySeconds, 0, 3600);
            Number(*adj, "attributionLatencySeconds", "/adjust", c.adjust.attributionLatencySeconds, 0, 3600);
            if (const json* a = Member(*adj, "attribution"))
            {
                // Null is a valid setting with its own meaning, no attribution at all, while a
                // missing key keeps the default one. It is tested before the object check so that
                // it is not logged as a wrong type.
                if (a->is_null())
                    c.adjust.attribution.reset();
                else if (!a->is_object())
                    Error("/adjust/attribution", std::string("expected an object or null, got ") + TypeName(*a));
                else
                {
                    // Built from the struct's own defaults and stored at the end. An object with
                    // only a campaign thus still has the tracker token "sandbox" and the network
                    // "Organic".
                    AttributionSettings s;
                    const std::string p = "/adjust/attribution";
                    Text(*a, "trackerToken", p, s.trackerToken);
                    Text(*a, "trackerName", p, s.trackerName);
                    Text(*a, "network", p, s.network);
                    Text(*a, "campaign", p, s.campaign);
                    Text(*a, "adgroup", p, s.adgroup);
                    Text(*a, "creative", p, s.creative);
                    Text(*a, "clickLabel", p, s.clickLabel);
                    Text(*a, "costType", p, s.costType);
                    // The amount is optional: missing and null both leave it unset without a log
                    // line, which differs from an amount of 0.
                    if (const json* cost = Member(*a, "costAmount"); cost && !cost->is_null())
                    {
                        double amount = 0;
                        Number(*a, "costAmount", p, amount);
                        // A text in place of the amount has been logged by Number, and this test
                        // keeps the initial 0 from being stored as if it had been given.
                        if (cost->is_number()) s.costAmount = amount;
                    }
                    Text(*a, "costCurrency", p, s.costCurrency);
                    Text(*a, "fbInstallReferrer", p, s.fbInstallReferrer);
                    c.adjust.attribution = s;
                }
            }
        }

        const json* no = nullptr;
        if (Object(root, "notifications", "", no))
        {
            OneOf(*no, "permission", "/notifications", c.notifications.permission,
                  {"granted", "denied", "dontAskAgain"});
            Number(*no, "answerLatencySeconds", "/notifications", c.notifications.answerLatencySeconds, 0, 3600);
        }

        const json* rv = nullptr;
        if (Object(root, "review", "", rv))
        {
            // Both results take the same set of codes. The named list keeps its array alive until
            // the end of this block, so it can be passed twice.
            const auto codes = {"NoError", "ErrorUnknown", "PlayStoreNotFound", "InvalidRequest"};
            OneOf(*rv, "requestResult", "/review", c.review.requestResult, codes);
            OneOf(*rv, "launchResult", "/review", c.review.launchResult, codes);
            Number(*rv, "latencySeconds", "/review", c.review.latencySeconds, 0, 3600);
        }
    }

private:
    std::string file_;
};

} // namespace

std::pair<int, int> LineColumn(const std::string& text, size_t byteOffset)
{
    int line = 1, column = 1;
    for (size_t i = 0; i < byteOffset && i < text.size(); ++i)
    {
        if (text[i] == '\n')
            ++line, column = 1;
        else
            ++column;
    }
    return {line, column};
}

std::optional<std::int64_t> ParseDateTime(const std::string& text)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    char tail = 0;
    // The six numbers must be all that converts. The extra %c catches anything after the seconds:
    // "2024-06-03T12:00:00Z" yields 7 conversions and is rejected, and a text without a time
    // yields fewer than 6.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6)
        return std::nullopt;
    if (y < 1970 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59 || h < 0 || mi < 0 || s < 0)
        return std::nullopt;
    std::tm tm{};
    // std::tm counts years from 1900 and months from 0, so June 2024 becomes 124 and 5.
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    // timegm reads the fields as UTC, so the result does not depend on the machine's time zone or
    // on daylight saving. "1970-01-02T00:00:01" gives 86401.
    return static_cast<std::int64_t>(timegm(&tm));
}

// Uses UTC as ParseDateTime does, so the two are inverses: 86401 becomes "1970-01-02T00:00:01".
// Replacing either with a local-time call would shift the result by the machine's zone.
std::string FormatDateTime(std::int64_t seconds)
{
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    // Room for six ints of up to 11 characters each plus five separators and the terminator, 72 in
    // all, although a normal date needs only 20.
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    return text;
}

SandboxConfig SandboxConfig::Parse(const std::string& text, const std::string& sourceName)
{
    SandboxConfig c;
    // Set before anything can fail, so a config that fell back to defaults still tells which
    // source it came from.
    c.sourceFile = sourceName;
    engine::JsonInput::Parsed parsed = engine::JsonInput::Parse(text);
    if (!parsed.value)
    {
        const auto [line, column] = LineColumn(text, parsed.byte);
        engine::Log::Errorf("{}: line {}, column {}: malformed JSON ({}); sandbox defaults used", sourceName, line,
                            column, parsed.error);
        return c;
    }
    const json root = std::move(*parsed.value);
    if (!root.is_object())
    {
        engine::Log::Errorf("{}: line 1, column 1: expected a JSON object; sandbox defaults used", sourceName);
        return c;
    }
    // `root` lives until this call returns, which the Reader needs because it works with pointers
    // into the tree.
    Reader(sourceName).Read(root, c);
    return c;
}

// An unreadable file still yields a usable config: the defaults, with `path` recorded. Otherwise
// `path` also becomes the name shown in Parse's error lines.
SandboxConfig SandboxConfig::Load(const std::string& path)
{
    engine::JsonInput::File file = engine::JsonInput::ReadFile(path);
    if (!file.text)
    {
        engine::Log::Errorf("{}: cannot read the sandbox file ({}); sandbox defaults used", path, file.error);
        SandboxConfig c;
        c.sourceFile = path;
        return c;
    }
    return Parse(*file.text, path);
}

} // namespace sdk::sandbox

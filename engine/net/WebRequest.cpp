/*
 * Runs HTTP GETs on worker tasks and hands their results to the main thread once per frame.
 * SendWebRequest checks the URL, registers the shared State with the engine's WebRequests service
 * and starts RunTransfer, which fills a local Outcome and moves it into the State under the mutex.
 * At the start of a frame Poll calls Publish, which copies the live counters, takes a finished
 * Outcome and ends the request through Finish. The accessors read main-thread fields without a
 * lock, so workers must not call them. Cancelling is cooperative: the worker checks an atomic flag
 * in its transfer callbacks.
 */
#include "engine/net/WebRequest.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Threads.h"
#include "engine/core/Time.h"
#include "engine/media/Texture2D.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <httplib.h>
#include <mutex>

namespace engine
{

// Shared by the main thread and the request's worker. Fields above `worker` are main thread only.
struct WebRequest::State
{
    enum class Kind
    {
        Data,
        Texture,
    };

    Kind kind = Kind::Data;
    std::string url;
    int timeoutSeconds = 0;
    // Set by the first SendWebRequest and never cleared, so a request that failed cannot be sent
    // again either.
    bool sent = false;
    bool done = false;
    WebRequestResult result = WebRequestResult::InProgress;
    long code = 0;
    std::string error;
    std::vector<uint8_t> body;
    float progress = 0;
    uint64_t bytes = 0;
    Ref<Texture2D> texture;
    // The maximum means no deadline; SendWebRequest sets a real one only for a timeout above 0.
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();

    // Crosses threads: the worker's outcome under `mutex`, live counters as atomics.
    struct Outcome
    {
        // Travels with the other fields under the mutex, so Publish sees either nothing or a
        // complete outcome.
        bool finished = false;
        // True once an HTTP answer arrived, a 404 included; false when the transfer failed or
        // never began.
        bool connected = false;
        long code = 0;
        std::string reason;
        std::string error;
        std::vector<uint8_t> body;
    };
    std::mutex mutex;
    Outcome outcome;
    std::atomic<uint64_t> received{0};
    std::atomic<uint64_t> total{0};
    // Raised by Abort, Finish and the service's destructor, and never lowered again.
    std::atomic<bool> cancel{false};
};

namespace
{

using SteadyClock = std::chrono::steady_clock;

// Requests in flight, published once per frame at the start of the frame.
class WebRequests final : public EngineService
{
public:
    explicit WebRequests(Engine& engine) : engine_(engine)
    {
        hook_ = engine_.AddStageHook(FrameStage::FrameBegin, [this] { Poll(); });
    }
    // The hook goes first because it captures `this`. Workers share ownership of their State, so
    // they may outlive the service; they see the flag at their next callback, and their requests
    // are no longer published.
    ~WebRequests() override
    {
        engine_.RemoveStageHook(hook_);
        for (auto& s : pending_)
            s->cancel.store(true);
    }

    void Track(std::shared_ptr<WebRequest::State> s) { pending_.push_back(std::move(s)); }

private:
    void Poll()
    {
        // Publish both updates a request and decides whether it leaves the list; the State lives
        // on through handles and the worker.
        std::erase_if(pending_, [](const std::shared_ptr<WebRequest::State>& s) { return Publish(*s); });
    }

    // True once the request is done.
    static bool Publish(WebRequest::State& s);

    Engine& engine_;
    int hook_ = 0;
    std::vector<std::shared_ptr<WebRequest::State>> pending_;
};

// Ends a request for good. The cancel flag matters after a timeout, when the worker may still be
// transferring and has to stop at its next callback.
void Finish(WebRequest::State& s, WebRequestResult result, std::string error)
{
    s.done = true;
    s.result = result;
    s.error = std::move(error);
    s.progress = 1;
    s.cancel.store(true);
}

// Moves the worker's progress and outcome into the main-thread fields. A finished outcome is
// handled on its own merits; the abort flag and the deadline end only a request that has none yet.
bool WebRequests::Publish(WebRequest::State& s)
{
    if (s.done) return true;
    WebRequest::State::Outcome out;
    {
        std::lock_guard lock(s.mutex);
        if (s.outcome.finished) out = std::move(s.outcome);
    }
    s.bytes = s.received.load();
    const uint64_t total = s.total.load();
    // Progress stays 0 while the total is unknown; 512 of 2048 bytes gives 0.25.
    s.progress = total > 0 ? std::min(1.0f, static_cast<float>(s.bytes) / static_cast<float>(total)) : 0.0f;
    if (!out.finished)
    {
        if (s.cancel.load())
            Finish(s, WebRequestResult::ConnectionError, "Request aborted");
        else if (SteadyClock::now() >= s.deadline)
            Finish(s, WebRequestResult::ConnectionError, "Request timeout");
        return s.done;
    }
    s.code = out.code;
    s.body = std::move(out.body);
    // Replaces the live counter; a failed transfer carries no body, so its count drops back to 0.
    s.bytes = s.body.size();
    if (!out.connected)
    {
        // The client's own timeouts surface as connect or read errors, so a failure past the
        // deadline is named a timeout. With a 10 second limit, a read error after 3 seconds says
        // "Connection lost", one after 10 says "Request timeout".
        Finish(s, WebRequestResult::ConnectionError, SteadyClock::now() >= s.deadline ? "Request timeout" : out.error);
        return true;
    }
    if (out.code >= 400)
    {
        // Code and body are already stored, so the server's error page stays readable. A 404
        // typically reads "HTTP/1.1 404 Not Found".
        Finish(s, WebRequestResult::ProtocolError, fmt::format("HTTP/1.1 {} {}", out.code, out.reason));
        return true;
    }
    if (s.kind == WebRequest::State::Kind::Texture)
    {
        // The size is read first, so a body that is not an image fails before a texture is
        // created.
        int w = 0, h = 0;
        if (!Texture2D::ReadImageSize(s.body, w, h))
        {
            Finish(s, WebRequestResult::DataProcessingError, "Failed to decode the downloaded image");
            return true;
        }
        Texture2D& t = Texture2D::Create(w, h);
        t.LoadImage(s.body);
        s.texture = Ref<Texture2D>(t);
    }
    Finish(s, WebRequestResult::Success, "");
    return true;
}

struct ParsedUrl
{
    std::string origin; // scheme://host[:port]
    std::string path;   // from the first '/', or "/"
};

bool ParseUrl(const std::string& url, ParsedUrl& out, std::string& why)
{
    const size_t colon = url.find(':');
    const auto schemeChar = [](unsigned char c) { return std::isalnum(c) || c == '+' || c == '-' || c == '.'; };
    // The npos test has to come first, since the scan at the end uses `colon` as its range limit.
    if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(url[0])) ||
        !std::all_of(url.begin(), url.begin() + static_cast<ptrdiff_t>(colon), schemeChar))
    {
        why = "Malformed URL";
        return false;
    }
    std::string scheme = url.substr(0, colon);
    for (char& c : scheme)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme != "http" && scheme != "https")
    {
        why = "Unsupported protocol: " + scheme;
        return false;
    }
    const size_t hostStart = colon + 3;
    if (url.compare(colon, 3, "://") != 0 || hostStart >= url.size())
    {
        why = "Malformed URL";
        return false;
    }
    const size_t hostEnd = url.find_first_of("/?#", hostStart);
    const std::string host =
        url.substr(hostStart, hostEnd == std::string::npos ? std::string::npos : hostEnd - hostStart);
    // Applied to the whole URL, so a space or line break in the path or query is refused too.
    const auto bad = [](unsigned char c) { return std::isspace(c) || std::iscntrl(c); };
    if (host.empty() || std::any_of(url.begin(), url.end(), bad))
    {
        why = "Malformed URL";
        return false;
    }
    out.origin = scheme + "://" + host;
    out.path = hostEnd == std::string::npos ? "/" : url.substr(hostEnd);
    if (out.path[0] != '/') out.path = "/" + out.path;
    return true;
}

std::string ErrorText(httplib::Error e)
{
    switch (e)
    {
    case httplib::Error::Connection:
        return "Cannot connect to destination host";
    case httplib::Error::SSLConnection:
    case httplib::Error::SSLLoadingCerts:
    case httplib::Error::SSLServerVerification:
        return "Unable to complete SSL connection";
    case httplib::Error::Canceled:
        return "Request aborted";
    case httplib::Error::Read:
    case httplib::Error::Write:
        return "Connection lost";
    default:
        return httplib::to_string(e);
    }
}

// Worker side. Of the State it touches only the atomics and, under the mutex, the outcome; the
// target and timeout come as arguments because the matching fields belong to the main thread.
void RunTransfer(const std::shared_ptr<WebRequest::State>& s, ParsedUrl target, int timeoutSeconds)
{
    WebRequest::State::Outcome out;
    {
        httplib::Client client(target.origin);
        // These limits apply to single connects, reads and writes, so a slow but steady download
        // can outlast them; the deadline checked in Publish bounds the whole request. With 0 the
        // client keeps its defaults.
        if (timeoutSeconds > 0)
        {
            client.set_connection_timeout(timeoutSeconds, 0);
            client.set_read_timeout(timeoutSeconds, 0);
            client.set_write_timeout(timeoutSeconds, 0);
        }
        client.set_follow_location(true);
        std::vector<uint8_t> body;
        const httplib::Result res = client.Get(
            target.path, [&](const httplib::Response&) { return !s->cancel.load(); },
            [&](const char* data, size_t n)
            {
                // With a content receiver the response's own body stays empty, so the chunks are
                // gathered here. The counter gets the running total, not the chunk size.
                body.insert(body.end(), data, data + n);
                s->received.store(body.size());
                return !s->cancel.load();
            },
            [&](uint64_t, uint64_t total)
            {
                s->total.store(total);
                return !s->cancel.load();
            });
        // A transfer that breaks off midway lands in the else branch, and its partial body is
        // dropped.
        if (res)
        {
            out.connected = true;
            out.code = res->status;
            out.reason = res->reason;
            out.body = std::move(body);
        }
        else
            out.error = ErrorText(res.error());
    }
    out.finished = true;
    std::lock_guard lock(s->mutex);
    s->outcome = std::move(out);
}

} // namespace

WebRequest WebRequest::Get(std::string url)
{
    WebRequest r;
    r.state_ = std::make_shared<State>();
    r.state_->url = std::move(url);
    return r;
}

WebRequest WebRequest::GetTexture(std::string url)
{
    WebRequest r = Get(std::move(url));
    r.state_->kind = State::Kind::Texture;
    return r;
}

WebRequest& WebRequest::SendWebRequest()
{
    if (!state_ || state_->sent)
    {
        if (state_) Log::Errorf("WebRequest: '{}' was already sent", state_->url);
        return *this;
    }
    State& s = *state_;
    s.sent = true;
    ParsedUrl target;
    std::string why;
    Engine* engine = Engine::TryCurrent();
    if (!engine)
    {
        // Without an engine there is no service to publish the failure, so the request is already
        // done when this returns.
        Log::Errorf("WebRequest: no engine is running to send '{}'", s.url);
        Finish(s, WebRequestResult::ConnectionError, "No engine");
        return *this;
    }
    if (!ParseUrl(s.url, target, why))
    {
        // Refused without a transfer; the failure is published by the next frame like any other.
        Log::Errorf("WebRequest: '{}' refused: {}", s.url, why);
        // No worker has been started for this State, so the outcome can be written without the
        // mutex.
        s.outcome.finished = true;
        s.outcome.error = why;
        engine->Service<WebRequests>().Track(state_);
        return *this;
    }
    // The clock starts at sending, so time spent waiting for a worker counts against the limit.
    if (s.timeoutSeconds > 0) s.deadline = SteadyClock::now() + std::chrono::seconds(s.timeoutSeconds);
    engine->Service<WebRequests>().Track(state_);
    // The task's copy of `state_` keeps the State alive even if the caller drops every handle.
    RunTask([state = state_, target = std::move(target), timeout = s.timeoutSeconds]() mutable
            { RunTransfer(state, std::move(target), timeout); });
    return *this;
}

void WebRequest::Abort()
{
    // Only raises the flag; the result changes in a later Publish. Before sending it does nothing,
    // so a request cannot be cancelled in advance.
    if (state_ && state_->sent && !state_->done) state_->cancel.store(true);
}

int WebRequest::timeout() const
{
    return state_ ? state_->timeoutSeconds : 0;
}

void WebRequest::SetTimeout(int seconds)
{
    if (!state_) return;
    if (state_->sent)
    {
        Log::Errorf("WebRequest: the timeout of '{}' cannot change once sent", state_->url);
        return;
    }
    if (seconds < 0)
    {
        Log::Errorf("WebRequest: timeout {} for '{}' is negative; using 0 (no limit)", seconds, state_->url);
        seconds = 0;
    }
    state_->timeoutSeconds = seconds;
}

namespace
{
// Returned by reference from handles without a State, hence static storage rather than a
// temporary.
const std::string kEmpty;
const std::vector<uint8_t> kNoBytes;
} // namespace

const std::string& WebRequest::url() const
{
    return state_ ? state_->url : kEmpty;
}
// A default-constructed handle is never done and its result stays InProgress.
bool WebRequest::isDone() const
{
    return state_ && state_->done;
}
float WebRequest::downloadProgress() const
{
    return state_ ? state_->progress : 0.0f;
}
uint64_t WebRequest::downloadedBytes() const
{
    return state_ ? state_->bytes : 0;
}
WebRequestResult WebRequest::result() const
{
    return state_ ? state_->result : WebRequestResult::InProgress;
}
long WebRequest::responseCode() const
{
    return state_ ? state_->code : 0;
}
const std::string& WebRequest::error() const
{
    return state_ ? state_->error : kEmpty;
}

// The handler holds a bare pointer, so a WebRequest handle has to keep the State alive while it is
// used. The text is empty until the request is done.
std::string WebRequest::DownloadHandler::text() const
{
    if (!state_ || !state_->done) return {};
    return std::string(state_->body.begin(), state_->body.end());
}

const std::vector<uint8_t>& WebRequest::DownloadHandler::data() const
{
    return state_ && state_->done ? state_->body : kNoBytes;
}

Texture2D* WebRequest::DownloadHandler::texture() const
{
    return state_ ? state_->texture.Get() : nullptr;
}
bool WebRequest::DownloadHandler::isDone() const
{
    return state_ && state_->done;
}

} // namespace engine

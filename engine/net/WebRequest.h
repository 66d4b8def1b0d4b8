#pragma once
// HTTP GET of text, bytes or a texture as an async operation. The transfer runs on a worker task; the main
// thread publishes its outcome at the start of a frame, so isDone, progress and the result change only between
// frames. http and https URLs (https through the system's certificate store); other schemes fail at once with
// a ConnectionError. A timeout bounds the whole request in real time.
//
//   WebRequest req = WebRequest::Get(url);
//   req.SetTimeout(10);
//   req.SendWebRequest();
//   co_await WaitFor(req);
//   if (req.result() == WebRequestResult::Success) Use(req.downloadHandler().text());

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine
{

class Texture2D;

enum class WebRequestResult
{
    InProgress,
    Success,
    ConnectionError,     // no answer: refused, unreachable, timed out, TLS failure, bad URL
    ProtocolError,       // the server answered with status >= 400
    DataProcessingError, // the body could not be turned into what was asked (a texture)
};

class WebRequest
{
public:
    struct State;
    class DownloadHandler
    {
    public:
        explicit DownloadHandler(const State* state) : state_(state) {}
        std::string text() const;
        const std::vector<uint8_t>& data() const;
        // Texture requests: the texture made from the body; none before success.
        Texture2D* texture() const;
        bool isDone() const;

    private:
        const State* state_;
    };

    // Text and bytes.
    static WebRequest Get(std::string url);
    // The body becomes a Texture2D (see Texture2D::LoadImage); a body that is no image is a DataProcessingError.
    static WebRequest GetTexture(std::string url);

    WebRequest() = default;
    // Starts the transfer (once). Returns this handle, which is also the async operation.
    WebRequest& SendWebRequest();
    // Stops a running request: it ends with a ConnectionError "Request aborted" at the next frame.
    void Abort();

    // Whole seconds of real time; 0 = no limit of ours (the transport's own limits remain).
    int timeout() const;
    void SetTimeout(int seconds);

    const std::string& url() const;
    bool isDone() const;
    float downloadProgress() const; // 0..1; 1 once done
    uint64_t downloadedBytes() const;
    WebRequestResult result() const;
    long responseCode() const; // 0 without an answer
    const std::string& error() const;
    DownloadHandler downloadHandler() const { return DownloadHandler(state_.get()); }

    explicit operator bool() const { return state_ != nullptr; }

private:
    std::shared_ptr<State> state_;
};

} // namespace engine

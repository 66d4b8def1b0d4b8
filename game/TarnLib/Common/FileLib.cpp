/*
 * Downloads text, videos and images through one shared coroutine, and reads and writes files in
 * the persistent folder. Each download routine builds a request, awaits Fetch and then looks at
 * the failure text: empty means success, anything else is logged and reported as false. Video
 * bytes go on to the asynchronous file write before success is reported. The size limit is one
 * process-wide value that all downloads share.
 */
#include "game/TarnLib/Common/FileLib.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/media/Texture2D.h"
#include "engine/net/Files.h"
#include "engine/net/WebRequest.h"

#include <atomic>
#include <cctype>

namespace Tarn_Library::Common
{
namespace
{

// Atomic, so the limit can be changed on one thread while another reads it; the default is
// 67,108,864 bytes.
std::atomic<std::uint64_t> gMaxDownloadBytes{64ull * 1024 * 1024};

// Compares the scheme without regard to case, so HTTPS passes. Without a "://" the loop copies the
// whole text, and the separate npos test then keeps a bare "http" from being accepted.
bool IsWebAddress(std::string_view url)
{
    std::string scheme;
    for (const char ch : url.substr(0, url.find("://")))
        scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return url.find("://") != std::string_view::npos && (scheme == "http" || scheme == "https");
}

// Sends a GET and steps it once per frame, reporting progress, until it is done. Fills `failure` with the text
// after "Error: " when it failed in any way.
engine::Routine Fetch(engine::WebRequest& request, const FileLib::Progress& onProgress, std::string& failure)
{
    // Checked before sending, so an address with another scheme causes no request and comes back
    // as an ordinary failure.
    if (!IsWebAddress(request.url()))
    {
        failure = "only http and https addresses are downloaded: " + request.url();
        co_return;
    }
    request.SendWebRequest();
    // Remembers that the limit was passed, so Abort is called once although the loop keeps running
    // until the request reports that it is done.
    bool tooLarge = false;
    while (!request.isDone())
    {
        if (onProgress) onProgress(request.downloadProgress());
        // Looked at once per frame, so somewhat more than the limit can arrive before the stop.
        // The limit is read anew each time, so a change also affects downloads under way; exactly
        // the limit is still allowed.
        if (!tooLarge && request.downloadedBytes() > FileLib::MaxDownloadBytes())
        {
            tooLarge = true;
            request.Abort();
        }
        co_await engine::NextFrame();
    }
    // The size is tested again because a request can finish between two frame checks, or before
    // the loop runs at all. It comes before the result test so that an aborted download is
    // reported as too large and not with the request's own error.
    if (tooLarge || request.downloadHandler().data().size() > FileLib::MaxDownloadBytes())
        failure = "the download is larger than " + std::to_string(FileLib::MaxDownloadBytes()) + " bytes";
    else if (request.result() != engine::WebRequestResult::Success)
        failure = request.error().empty() ? std::string("the request failed") : request.error();
}

void LogFailure(const std::string& failure)
{
    engine::Log::Errorf("Error: {}", failure);
}

} // namespace

std::uint64_t FileLib::MaxDownloadBytes()
{
    return gMaxDownloadBytes.load();
}

void FileLib::SetMaxDownloadBytes(std::uint64_t bytes)
{
    gMaxDownloadBytes.store(bytes);
}

engine::RoutineHandle FileLib::DownloadText(engine::Behaviour& component, std::string URL, TextComplete onComplete,
                                            Progress onProgress)
{
    return component.StartRoutine(DownloadTextIE(std::move(URL), std::move(onComplete), std::move(onProgress)));
}

engine::Routine FileLib::DownloadTextIE(std::string URL, TextComplete onComplete, Progress onProgress)
{
    // 1., 2.
    engine::WebRequest request = engine::WebRequest::Get(std::move(URL));
    // Fetch gets references to the request, the progress callback and this text. They live in this
    // coroutine's frame, which stays in place while it awaits Fetch.
    std::string failure;
    co_await Fetch(request, onProgress, failure);
    // 3.
    if (!failure.empty())
    {
        LogFailure(failure);
        if (onComplete) onComplete(false, std::nullopt);
        co_return;
    }
    if (onComplete) onComplete(true, request.downloadHandler().text());
}

engine::RoutineHandle FileLib::DownloadAndSaveVideo(engine::Behaviour& component, std::string videoURL,
                                                    std::string shortPath, VideoComplete onComplete,
                                                    Progress onProgress)
{
    return component.StartRoutine(DownloadAndSaveVideoIE(std::move(videoURL), std::move(shortPath),
                                                         std::move(onComplete), std::move(onProgress)));
}

engine::Routine FileLib::DownloadAndSaveVideoIE(std::string videoURL, std::string shortPath, VideoComplete onComplete,
                                                Progress onProgress)
{
    // Captures by reference, which holds across the waits because the callback lives in the
    // coroutine frame. Each use is followed by co_return, so the completion runs only once.
    const auto fail = [&](const std::string& failure)
    {
        LogFailure(failure);
        if (onComplete) onComplete(false, std::nullopt);
    };
    // A path that cannot be saved is refused before anything is downloaded.
    const std::optional<std::string> fullPath = ConvertShortPathToFullPath(shortPath);
    // The path found here is also the one reported on success, so it is worked out once.
    if (!fullPath)
    {
        fail("cannot save a video under '" + shortPath + "'");
        co_return;
    }
    // 1., 2.
    engine::WebRequest request = engine::WebRequest::Get(std::move(videoURL));
    std::string failure;
    co_await Fetch(request, onProgress, failure);
    // 3.
    if (!failure.empty())
    {
        fail(failure);
        co_return;
    }
    engine::Task<bool> write = SaveFileOnDiskAsync(shortPath, request.downloadHandler().data());
    // Suspends the routine until the write task is done, so result is read only afterwards and
    // success is not reported for a file still being written.
    co_await engine::WaitFor(write);
    if (!write.result())
    {
        fail("cannot write the video to " + *fullPath);
        co_return;
    }
    if (onComplete) onComplete(true, *fullPath);
}

engine::RoutineHandle FileLib::DownloadTexture(engine::Behaviour& component, std::string imageURL,
                                               SpriteComplete onComplete, Progress onProgress)
{
    return component.StartRoutine(DownloadTextureIE(std::move(imageURL), std::move(onComplete), std::move(onProgress)));
}

engine::Routine FileLib::DownloadTextureIE(std::string imageURL, SpriteComplete onComplete, Progress onProgress)
{
    // 1., 2.
    engine::WebRequest request = engine::WebRequest::GetTexture(std::move(imageURL));
    std::string failure;
    co_await Fetch(request, onProgress, failure);
    // 3.
    engine::Texture2D* texture = failure.empty() ? request.downloadHandler().texture() : nullptr;
    // A request can succeed with data that yields no texture; turning that into failure text lets
    // both cases share the branch below.
    if (failure.empty() && !texture) failure = "the download is no image";
    if (!failure.empty())
    {
        LogFailure(failure);
        if (onComplete) onComplete(false, nullptr);
        co_return;
    }
    // With nobody to receive it, no sprite is created.
    if (!onComplete) co_return;
    engine::Sprite* sprite = engine::Sprite::Create(
        texture->name(), engine::Vector2(static_cast<float>(texture->width()), static_cast<float>(texture->height())),
        engine::Vector2(0, 0), {}, 0, 0, texture);
    onComplete(true, sprite);
}

std::vector<uint8_t> FileLib::ConvertSpriteToBytes(const engine::Sprite& sprite)
{
    // The cast gives null both for a sprite without a texture and for a texture of another kind,
    // so either case returns no bytes.
    const auto* texture = dynamic_cast<const engine::Texture2D*>(sprite.texture());
    if (!texture) return {};
    return texture->EncodeToPNG();
}

engine::Sprite* FileLib::ConvertBytesToSprite(const std::vector<uint8_t>& bytes)
{
    // The 2 by 2 size is only a start: LoadImage fills the texture from the bytes, so width and
    // height are read after it. A texture that fails to load is destroyed, so it does not linger
    // without a sprite.
    engine::Texture2D& texture = engine::Texture2D::Create(2, 2);
    if (!texture.LoadImage(bytes))
    {
        engine::Destroy(&texture);
        return nullptr;
    }
    return engine::Sprite::Create(
        texture.name(), engine::Vector2(static_cast<float>(texture.width()), static_cast<float>(texture.height())),
        engine::Vector2(0, 0), {}, 0, 0, &texture);
}

bool FileLib::SaveFileOnDisk(std::string_view shortPath, const std::vector<uint8_t>& bytes)
{
    return engine::Files::Write(engine::AppFolder::Persistent, shortPath, bytes);
}

// Takes the bytes by value and moves them on, so the caller need not keep its own buffer alive
// while the task runs.
engine::Task<bool> FileLib::SaveFileOnDiskAsync(std::string_view shortPath, std::vector<uint8_t> bytes)
{
    return engine::Files::WriteAsync(engine::AppFolder::Persistent, shortPath, std::move(bytes));
}

std::optional<std::vector<uint8_t>> FileLib::LoadFileOnDisk(std::string_view shortPath)
{
    return engine::Files::Read(engine::AppFolder::Persistent, shortPath);
}

engine::Task<std::optional<std::vector<uint8_t>>> FileLib::LoadFileOnDiskAsync(std::string_view shortPath)
{
    return engine::Files::ReadAsync(engine::AppFolder::Persistent, shortPath);
}

std::optional<std::string> FileLib::ConvertShortPathToFullPath(std::string_view shortPath)
{
    return engine::Files::FullPath(engine::AppFolder::Persistent, shortPath);
}

} // namespace Tarn_Library::Common

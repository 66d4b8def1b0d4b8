#pragma once
// Web downloads of text, images and videos with progress and completion callbacks, and files under the app's
// persistent data folder, synchronously or on worker tasks. Only http and https addresses are fetched, and a
// download larger than MaxDownloadBytes() is stopped and reported as failed. Short paths are relative to the
// folder; absolute paths, ".." parts and NUL characters are refused.

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/Threads.h"
#include "engine/ui/Sprite.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tarn_Library::Common
{

class FileLib
{
public:
    // Every completion runs once: (true, result) or (false, none).
    using TextComplete = std::function<void(bool success, const std::optional<std::string>& text)>;
    using VideoComplete = std::function<void(bool success, const std::optional<std::string>& fullPath)>;
    using SpriteComplete = std::function<void(bool success, engine::Sprite* sprite)>;
    using Progress = std::function<void(float fraction)>;

    // Downloads run as routines on `component` (the handle stops them), or are handed out for the caller to run.
    static engine::RoutineHandle DownloadText(engine::Behaviour& component, std::string URL, TextComplete onComplete,
                                              Progress onProgress = {});
    static engine::Routine DownloadTextIE(std::string URL, TextComplete onComplete, Progress onProgress = {});
    // Saves the video's bytes under shortPath in the persistent folder; reports the file's full path.
    static engine::RoutineHandle DownloadAndSaveVideo(engine::Behaviour& component, std::string videoURL,
                                                      std::string shortPath, VideoComplete onComplete,
                                                      Progress onProgress = {});
    static engine::Routine DownloadAndSaveVideoIE(std::string videoURL, std::string shortPath, VideoComplete onComplete,
                                                  Progress onProgress = {});
    // Reports a sprite over the whole downloaded texture, pivot (0, 0).
    static engine::RoutineHandle DownloadTexture(engine::Behaviour& component, std::string imageURL,
                                                 SpriteComplete onComplete, Progress onProgress = {});
    static engine::Routine DownloadTextureIE(std::string imageURL, SpriteComplete onComplete, Progress onProgress = {});

    // PNG of the sprite's whole texture; empty when it shows no texture.
    static std::vector<uint8_t> ConvertSpriteToBytes(const engine::Sprite& sprite);
    // A new texture sized from the image bytes and a sprite over all of it, pivot (0, 0); none (logged) for bytes
    // that are no image.
    static engine::Sprite* ConvertBytesToSprite(const std::vector<uint8_t>& bytes);

    // Writes the bytes to the full path, replacing any file there; false (logged) when it cannot.
    static bool SaveFileOnDisk(std::string_view shortPath, const std::vector<uint8_t>& bytes);
    static engine::Task<bool> SaveFileOnDiskAsync(std::string_view shortPath, std::vector<uint8_t> bytes);
    // The file's bytes; none when there is no file (or the path is refused).
    static std::optional<std::vector<uint8_t>> LoadFileOnDisk(std::string_view shortPath);
    static engine::Task<std::optional<std::vector<uint8_t>>> LoadFileOnDiskAsync(std::string_view shortPath);
    // The persistent folder, "/", the short path; none (logged) for a refused short path.
    static std::optional<std::string> ConvertShortPathToFullPath(std::string_view shortPath);

    // The largest download kept, in bytes (default 64 MiB).
    static std::uint64_t MaxDownloadBytes();
    static void SetMaxDownloadBytes(std::uint64_t bytes);
};

} // namespace Tarn_Library::Common

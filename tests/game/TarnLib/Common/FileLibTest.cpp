/*
 * Checks downloads of text, images and video, file access below the app's folders, and conversion
 * between sprites and image bytes. Downloads run as routines on a host behaviour against a local
 * HTTP server, so a test steps frames until the routine ends and then looks at what the callback
 * reported. A failure has to reach the callback exactly once, with no result and an error in the
 * log. Saved files land in the fixture's own state directory, and paths leading out of their
 * folder have to be refused.
 */
#include "game/TarnLib/Common/FileLib.h"

#include "engine/media/Texture2D.h"
#include "engine/net/Files.h"
#include "game/TarnLib/Common/JsonTool.h"
#include "tests/testkit/LoopbackServer.h"
#include "tests/testkit/TestWorld.h"

#include <chrono>
#include <filesystem>
#include <httplib.h>
#include <thread>

namespace
{

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Tarn_Library::Common::FileLib;
using Tarn_Library::Common::JsonTool;

// Encodes an untouched texture, since the tests look at the size and not at the pixels.
std::string PngOf(int width, int height)
{
    const auto png = engine::Texture2D(width, height).EncodeToPNG();
    return std::string(png.begin(), png.end());
}

// A loopback server on a port the OS picks.
class LoopbackServer : public zk::testkit::LoopbackServer
{
public:
    // Routes are registered before Start, so the server is complete once it accepts requests.
    LoopbackServer()
    {
        server_.Get("/text", [](const httplib::Request&, httplib::Response& res)
                    { res.set_content("hello, city", "text/plain"); });
        server_.Get("/missing",
                    [](const httplib::Request&, httplib::Response& res)
                    {
                        // The error comes with a readable body, so a download that looked only at
                        // the body would wrongly report success.
                        res.status = 404;
                        res.set_content("no such page", "text/plain");
                    });
        server_.Get("/image",
                    [](const httplib::Request&, httplib::Response& res) { res.set_content(PngOf(3, 2), "image/png"); });
        // The explicit length of 8 is needed because the data begins with a zero byte, where a
        // plain C string would end.
        server_.Get("/video", [](const httplib::Request&, httplib::Response& res)
                    { res.set_content(std::string("\x00\x01video\xff", 8), "video/mp4"); });
        Start();
    }
};

class Host : public engine::Behaviour
{
};

class FileLibTest : public zk::testkit::TestWorld
{
protected:
    // The state directory is the fixture's own.
    FileLibTest() : root(engine::Files::stateDirectory()), host(Make("Host").AddComponent<Host>()) {}
    // Outstanding worker jobs are finished before the fixture goes away. The download limit is
    // static and one test lowers it to 4 bytes, so it is set back to 64 MiB here.
    ~FileLibTest() override
    {
        engine::DrainWorkers();
        FileLib::SetMaxDownloadBytes(64ull * 1024 * 1024);
    }

    // Steps frames until the routine has ended (real transfers take real time).
    void RunToEnd(const engine::RoutineHandle& handle)
    {
        // Gives up after 3000 frames, which with the 1 ms sleeps is at least three seconds, so a
        // stuck transfer fails instead of hanging.
        for (int i = 0; i < 3000 && handle.IsRunning(); ++i)
        {
            StepFrames(1);
            std::this_thread::sleep_for(1ms);
        }
        // A failed assertion leaves this helper only; the calling test carries on with its own
        // checks.
        ASSERT_FALSE(handle.IsRunning());
    }

    fs::path root;
    Host& host;
    // Declared last, so it is destroyed first, before the host and the path.
    LoopbackServer server;
};

struct TextResult
{
    // Counts callbacks, because a download that reported twice would leave the other two fields
    // looking right.
    int calls = 0;
    bool success = false;
    std::optional<std::string> text;
};

TEST_F(FileLibTest, TextDownloadReportsTheBodyOnce)
{
    TextResult r;
    // Starts below the valid range, so a value of 0 or more proves that progress was reported at
    // least once.
    float lastProgress = -1;
    RunToEnd(FileLib::DownloadText(
        host, server.Url("/text"),
        [&](bool ok, const std::optional<std::string>& text)
        {
            ++r.calls;
            r.success = ok;
            r.text = text;
        },
        [&](float p) { lastProgress = p; }));
    EXPECT_EQ(r.calls, 1);
    EXPECT_TRUE(r.success);
    EXPECT_EQ(r.text, "hello, city");
    EXPECT_GE(lastProgress, 0);
}

TEST_F(FileLibTest, FailedTextDownloadsReportNoneOnceWithTheError)
{
    // Makes the valid "/text" address fail as well: its body has 11 bytes, over the limit of 4.
    // The other addresses fail by status or by a scheme that isn't accepted.
    FileLib::SetMaxDownloadBytes(4);
    for (const std::string& url : {server.Url("/missing"), std::string("ftp://127.0.0.1/file"),
                                   std::string("file:///etc/passwd"), server.Url("/text")})
    {
        log().Clear();
        // Starts with the opposite of the expected outcome, so the checks hold only if the
        // callback really wrote its values.
        TextResult r{0, true, "unset"};
        RunToEnd(FileLib::DownloadText(host, url,
                                       [&](bool ok, const std::optional<std::string>& text)
                                       {
                                           ++r.calls;
                                           r.success = ok;
                                           r.text = text;
                                       }));
        EXPECT_EQ(r.calls, 1) << url;
        EXPECT_FALSE(r.success) << url;
        EXPECT_EQ(r.text, std::nullopt) << url;
        EXPECT_TRUE(log().Contains("Error: ")) << url;
    }
}

TEST_F(FileLibTest, ImageDownloadMakesASpriteOverTheTexture)
{
    engine::Sprite* sprite = nullptr;
    bool success = false;
    RunToEnd(FileLib::DownloadTexture(host, server.Url("/image"),
                                      [&](bool ok, engine::Sprite* s)
                                      {
                                          success = ok;
                                          sprite = s;
                                      }));
    ASSERT_TRUE(success);
    ASSERT_NE(sprite, nullptr);
    // The sprite covers the whole 3 by 2 image. Unequal sides would expose swapped width and
    // height.
    EXPECT_EQ(sprite->size(), engine::Vector2(3, 2));
    EXPECT_EQ(sprite->pivot(), engine::Vector2(0, 0));
    EXPECT_NE(dynamic_cast<engine::Texture2D*>(sprite->texture()), nullptr);
}

TEST_F(FileLibTest, ImageDownloadFailsOfAnyKindReportNone)
{
    for (const char* path : {"/missing", "/text"}) // a protocol error, then a body that is no image
    {
        log().Clear();
        int calls = 0;
        bool success = true;
        engine::Sprite* sprite = nullptr;
        RunToEnd(FileLib::DownloadTexture(host, server.Url(path),
                                          [&](bool ok, engine::Sprite* s)
                                          {
                                              ++calls;
                                              success = ok;
                                              sprite = s;
                                          }));
        EXPECT_EQ(calls, 1) << path;
        EXPECT_FALSE(success) << path;
        EXPECT_EQ(sprite, nullptr) << path;
        EXPECT_TRUE(log().Contains("Error: ")) << path;
    }
}

TEST_F(FileLibTest, VideoIsSavedUnderThePersistentFolder)
{
    std::optional<std::string> path;
    bool success = false;
    RunToEnd(FileLib::DownloadAndSaveVideo(host, server.Url("/video"), "videos/intro.mp4",
                                           [&](bool ok, const std::optional<std::string>& p)
                                           {
                                               success = ok;
                                               path = p;
                                           }));
    ASSERT_TRUE(success);
    // The callback gets the full path, not the short one that was passed in.
    EXPECT_EQ(path, FileLib::ConvertShortPathToFullPath("videos/intro.mp4"));
    const auto bytes = FileLib::LoadFileOnDisk("videos/intro.mp4");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), std::string("\x00\x01video\xff", 8));
}

TEST_F(FileLibTest, VideoThatCannotBeSavedReportsNoneOnce)
{
    // A folder stands where the file should go, so the write fails after the download.
    ASSERT_TRUE(engine::Files::CreateFolder(engine::AppFolder::Persistent, "videos/intro.mp4"));
    // Three different failures: a target that can't be written, a target outside the folder, and a
    // download that fails before there is anything to save.
    for (const std::pair<std::string, std::string>& c :
         {std::pair{server.Url("/video"), std::string("videos/intro.mp4")},
          std::pair{server.Url("/video"), std::string("../escape.mp4")},
          std::pair{server.Url("/missing"), std::string("v.mp4")}})
    {
        log().Clear();
        int calls = 0;
        bool success = true;
        std::optional<std::string> path = "unset";
        RunToEnd(FileLib::DownloadAndSaveVideo(host, c.first, c.second,
                                               [&](bool ok, const std::optional<std::string>& p)
                                               {
                                                   ++calls;
                                                   success = ok;
                                                   path = p;
                                               }));
        EXPECT_EQ(calls, 1) << c.second;
        EXPECT_FALSE(success) << c.second;
        EXPECT_EQ(path, std::nullopt) << c.second;
        EXPECT_TRUE(log().Contains("Error: ")) << c.second;
    }
    EXPECT_FALSE(fs::exists(root / "escape.mp4"));
}

TEST_F(FileLibTest, FilesRoundTripSyncAndOnWorkers)
{
    // The zero and 255 bytes show that the content is handled as binary and not as text.
    const std::vector<uint8_t> bytes = {1, 2, 3, 0, 255};
    ASSERT_TRUE(FileLib::SaveFileOnDisk("saves/slot.bin", bytes));
    EXPECT_EQ(FileLib::LoadFileOnDisk("saves/slot.bin"), bytes);

    // The write runs on a worker, so the queue is drained before its result is read, and also
    // before the file is loaded again.
    engine::Task<bool> write = FileLib::SaveFileOnDiskAsync("saves/async.bin", {9, 8});
    engine::DrainWorkers();
    ASSERT_TRUE(write.isDone());
    EXPECT_TRUE(write.result());
    engine::Task<std::optional<std::vector<uint8_t>>> read = FileLib::LoadFileOnDiskAsync("saves/async.bin");
    engine::Task<std::optional<std::vector<uint8_t>>> missing = FileLib::LoadFileOnDiskAsync("saves/none.bin");
    engine::DrainWorkers();
    EXPECT_EQ(read.result(), (std::vector<uint8_t>{9, 8}));
    EXPECT_EQ(missing.result(), std::nullopt);
    // A missing file gives an empty result in the direct form too, the same as on a worker.
    EXPECT_EQ(FileLib::LoadFileOnDisk("saves/none.bin"), std::nullopt);
}

TEST_F(FileLibTest, PathsOutsideTheirFolderAreRefused)
{
    // Covers an absolute path, a direct step upwards, one that climbs out only after entering a
    // folder, and a name with an embedded zero byte, which needs its explicit length of 3.
    for (const std::string& path :
         {std::string("/etc/passwd"), std::string("../outside"), std::string("a/../../b"), std::string("a\0b", 3)})
    {
        EXPECT_FALSE(FileLib::SaveFileOnDisk(path, {1})) << path;
        EXPECT_EQ(FileLib::LoadFileOnDisk(path), std::nullopt) << path;
        EXPECT_EQ(FileLib::ConvertShortPathToFullPath(path), std::nullopt) << path;
    }
    EXPECT_FALSE(fs::exists(root.parent_path() / "outside"));
}

// The data folder's path, then the path as given, then ".json": "/cfg" names data/cfg.json, "cfg" a sibling
// "datacfg.json" outside the folder.
TEST_F(FileLibTest, JsonFilesGoUnderTheDataFolder)
{
    ASSERT_TRUE(JsonTool::CreateJsonFile("/configs/ads", R"({"a":1})"));
    // Saving over an existing file replaces its content, as the value 2 read back shows.
    ASSERT_TRUE(JsonTool::SaveJson("/configs/ads", R"({"a":2})"));
    EXPECT_EQ(engine::Files::ReadText(engine::AppFolder::AppData, "configs/ads.json"), R"({"a":2})");
    ASSERT_TRUE(JsonTool::CreateJsonFile("/cfg", "{}"));
    EXPECT_TRUE(engine::Files::Exists(engine::AppFolder::AppData, "cfg.json"));

    // The text is joined to the folder path without a separator, so "../../cfg" gives
    // "data../../cfg.json": the first part is then a folder name and the path ends beside the data
    // folder.
    for (const std::string& path : {std::string("cfg"), std::string("/../cfg"), std::string("/a/../../cfg"),
                                    std::string("../../cfg"), std::string("/a\0b", 4)})
    {
        log().Clear();
        EXPECT_FALSE(JsonTool::CreateJsonFile(path, "{}")) << path;
        EXPECT_EQ(log().Errors().size(), 1u) << path;
    }
    const fs::path data = engine::Files::FolderPath(engine::AppFolder::AppData);
    // These are the places where the refused paths would have landed: beside the data folder and,
    // in the check below, one level higher.
    for (const char* name : {"datacfg.json", "cfg.json"})
        EXPECT_FALSE(fs::exists(data.parent_path() / name)) << name;
    EXPECT_FALSE(fs::exists(data.parent_path().parent_path() / "cfg.json"));
}

TEST_F(FileLibTest, SpritesToAndFromImageBytes)
{
    const std::string png = PngOf(5, 4);
    engine::Sprite* sprite = FileLib::ConvertBytesToSprite(std::vector<uint8_t>(png.begin(), png.end()));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->size(), engine::Vector2(5, 4));
    EXPECT_EQ(sprite->pivot(), engine::Vector2(0, 0));
    int width = 0;
    int height = 0;
    // Reads the size back from the encoded bytes, so the trip from image to sprite and back is
    // checked by its 5 by 4 dimensions.
    EXPECT_TRUE(engine::Texture2D::ReadImageSize(FileLib::ConvertSpriteToBytes(*sprite), width, height));
    EXPECT_EQ(width, 5);
    EXPECT_EQ(height, 4);

    // Bytes that aren't an image give a null sprite, so callers have to check the result.
    EXPECT_EQ(FileLib::ConvertBytesToSprite({1, 2, 3}), nullptr);
}

} // namespace

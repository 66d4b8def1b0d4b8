/*
 * Drives the Files functions against a throwaway directory and compares their answers with what
 * std::filesystem finds on disk. The fixture swaps the state directory, which Files holds
 * globally, before a test and puts the old one back afterwards. Plain reads and writes come first,
 * then paths and links that lead outside their folder, then the async forms, whose results are
 * read once DrainWorkers has let the workers finish.
 */
#include "engine/net/Files.h"
#include "tests/testkit/TestWorld.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace engine
{
namespace
{

namespace fs = std::filesystem;

class NetFiles : public zk::testkit::TestWorld
{
protected:
    NetFiles() : dir_(fs::path(testing::TempDir()) / ("zk_files_" + std::to_string(getpid())))
    {
        // The process id keeps parallel test processes apart, but tests in one process share this
        // path, so leftovers go before the first write.
        fs::remove_all(dir_);
        old_ = Files::stateDirectory();
        Files::SetStateDirectory(dir_.string());
    }
    ~NetFiles() override
    {
        Files::SetStateDirectory(old_);
        fs::remove_all(dir_);
    }

    static std::string ReadAll(const fs::path& path)
    {
        // A file that cannot be opened reads as an empty string, so a comparison with "keep" also
        // proves that the file is still there.
        std::ifstream in(path);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path dir_;
    std::string old_;
};

TEST_F(NetFiles, WriteReplacesReadReturnsBytesAndFoldersAreSeparate)
{
    EXPECT_FALSE(Files::Read(AppFolder::Persistent, "saves/slot.bin"));
    ASSERT_TRUE(Files::Write(AppFolder::Persistent, "saves/slot.bin", {1, 2, 3, 0, 4}));
    // Five bytes become one: appending or overwriting in place would leave more than {9} to read
    // back.
    ASSERT_TRUE(Files::Write(AppFolder::Persistent, "saves/slot.bin", {9}));
    EXPECT_EQ(*Files::Read(AppFolder::Persistent, "saves/slot.bin"), std::vector<uint8_t>{9});
    EXPECT_EQ(*Files::FullPath(AppFolder::Persistent, "saves/slot.bin"), (dir_ / "persistent/saves/slot.bin").string());
    EXPECT_FALSE(Files::Exists(AppFolder::TemporaryCache, "saves/slot.bin"));

    ASSERT_TRUE(Files::WriteText(AppFolder::TemporaryCache, "a.txt", "héllo"));
    EXPECT_EQ(*Files::ReadText(AppFolder::TemporaryCache, "a.txt"), "héllo");
    EXPECT_TRUE(Files::Delete(AppFolder::TemporaryCache, "a.txt"));
    EXPECT_FALSE(Files::Exists(AppFolder::TemporaryCache, "a.txt"));
}

TEST_F(NetFiles, FoldersAreCreatedAndDeletedWithTheirContents)
{
    ASSERT_TRUE(Files::CreateFolder(AppFolder::AppData, "videos/levels"));
    EXPECT_TRUE(Files::Exists(AppFolder::AppData, "videos/levels"));
    ASSERT_TRUE(Files::WriteText(AppFolder::AppData, "videos/levels/1.txt", "x"));
    EXPECT_TRUE(Files::DeleteFolder(AppFolder::AppData, "videos"));
    EXPECT_FALSE(Files::Exists(AppFolder::AppData, "videos/levels/1.txt"));
    EXPECT_FALSE(Files::DeleteFolder(AppFolder::AppData, "videos"));
}

class NetFilesRefused : public NetFiles, public ::testing::WithParamInterface<std::string>
{
};

TEST_P(NetFilesRefused, PathIsRefusedWithAnErrorAndNothingIsWritten)
{
    const std::string path = GetParam();
    EXPECT_FALSE(Files::Write(AppFolder::Persistent, path, {1}));
    EXPECT_FALSE(Files::Read(AppFolder::Persistent, path));
    EXPECT_FALSE(Files::FullPath(AppFolder::Persistent, path));
    EXPECT_FALSE(Files::CreateFolder(AppFolder::Persistent, path));
    Task<bool> write = Files::WriteAsync(AppFolder::Persistent, path, {1});
    EXPECT_TRUE(log().Contains("refused"));
    DrainWorkers();
    EXPECT_FALSE(write.result());
    // Both relative cases would land here if they were followed: from dir_/persistent,
    // "../escaped" climbs to dir_/escaped, and "a/../../escaped" cancels "a" before it climbs the
    // same way.
    EXPECT_FALSE(fs::exists(dir_ / "escaped"));
    EXPECT_FALSE(fs::exists("/tmp/zk_files_escaped_absolute"));
}

// The explicit length 3 keeps the zero byte inside "a\0b"; built from the bare literal, the string
// would stop at "a".
INSTANTIATE_TEST_SUITE_P(Net, NetFilesRefused,
                         ::testing::Values(std::string("/tmp/zk_files_escaped_absolute"), std::string("../escaped"),
                                           std::string("a/../../escaped"), std::string("a\0b", 3), std::string("")));

// Links are judged by where they lead: one out of the folder is refused for reads and writes, deletes remove the
// link itself and never what it points to.
TEST_F(NetFiles, LinksOutOfTheFolderAreRefusedAndDeletesNeverFollowThem)
{
    // Beside "persistent" but still under dir_: outside the folder as far as Files is concerned,
    // yet removed by the fixture.
    const fs::path outside = dir_ / "outside";
    fs::create_directories(outside / "folder");
    {
        std::ofstream(outside / "secret.txt") << "keep";
        std::ofstream(outside / "folder/inner.txt") << "keep";
    }
    ASSERT_TRUE(Files::CreateFolder(AppFolder::Persistent, "links"));
    const fs::path links = dir_ / "persistent/links";
    fs::create_symlink(outside / "secret.txt", links / "file");
    fs::create_symlink(outside / "folder", links / "folder");
    fs::create_symlink(outside, dir_ / "persistent/escape");
    ASSERT_TRUE(Files::WriteText(AppFolder::Persistent, "inside.txt", "mine"));
    fs::create_symlink(dir_ / "persistent/inside.txt", links / "inner");

    // The link sits at the end of the path, in the middle, and at the top of the folder, so
    // checking just the last component would miss two of the three.
    for (const char* path : {"links/file", "links/folder/inner.txt", "escape/secret.txt"})
    {
        SCOPED_TRACE(path);
        log().Clear();
        EXPECT_FALSE(Files::ReadText(AppFolder::Persistent, path));
        EXPECT_FALSE(Files::WriteText(AppFolder::Persistent, path, "overwritten"));
        EXPECT_FALSE(Files::Exists(AppFolder::Persistent, path));
        EXPECT_TRUE(log().Contains("it leads out of the folder"));
    }
    // The target does not exist yet, so the refusal has to come from where its parent leads.
    EXPECT_FALSE(Files::Write(AppFolder::Persistent, "escape/new.bin", {1}));
    EXPECT_FALSE(Files::DeleteFolder(AppFolder::Persistent, "escape/folder"));
    EXPECT_EQ(*Files::ReadText(AppFolder::Persistent, "links/inner"), "mine") << "a link inside the folder is fine";

    EXPECT_TRUE(Files::Delete(AppFolder::Persistent, "links/file"));
    // symlink_status looks at the link itself; plain exists would follow it and answer for the
    // target.
    EXPECT_FALSE(fs::exists(fs::symlink_status(links / "file")));
    // "links" still holds a link to outside/folder; the recursive delete drops the link, and
    // inner.txt survives, as checked below.
    EXPECT_TRUE(Files::DeleteFolder(AppFolder::Persistent, "links"));
    // "escape" is a link to a directory, not a directory: DeleteFolder declines it and Delete
    // removes it.
    EXPECT_TRUE(Files::DeleteFolder(AppFolder::Persistent, "escape") == false);
    EXPECT_TRUE(Files::Delete(AppFolder::Persistent, "escape"));
    EXPECT_EQ(ReadAll(outside / "secret.txt"), "keep");
    EXPECT_EQ(ReadAll(outside / "folder/inner.txt"), "keep");
    EXPECT_FALSE(fs::exists(outside / "new.bin"));
}

TEST_F(NetFiles, DeletingTheFolderItselfReportsWhatHappened)
{
    ASSERT_TRUE(Files::WriteText(AppFolder::TemporaryCache, "a/b.txt", "x"));
    EXPECT_TRUE(Files::DeleteFolder(AppFolder::TemporaryCache, "."));
    EXPECT_FALSE(fs::exists(dir_ / "cache"));
    EXPECT_FALSE(Files::DeleteFolder(AppFolder::TemporaryCache, "."));
    ASSERT_TRUE(Files::WriteText(AppFolder::TemporaryCache, "a/b.txt", "x"));
    EXPECT_TRUE(Files::DeleteFolder(AppFolder::TemporaryCache, "a/"));
    EXPECT_FALSE(Files::Exists(AppFolder::TemporaryCache, "a/b.txt"));
}

TEST_F(NetFiles, AsyncFormsRunOnWorkers)
{
    Task<bool> write = Files::WriteAsync(AppFolder::Persistent, "async/video.bin", std::vector<uint8_t>(100000, 7));
    DrainWorkers();
    ASSERT_TRUE(write.isDone());
    EXPECT_TRUE(write.result());
    auto read = Files::ReadAsync(AppFolder::Persistent, "async/video.bin");
    auto missing = Files::ReadAsync(AppFolder::Persistent, "async/none.bin");
    DrainWorkers();
    // Both must be done before result() is read. A missing file ends its task normally, with an
    // empty result.
    ASSERT_TRUE(read.isDone() && missing.isDone());
    ASSERT_TRUE(read.result());
    EXPECT_EQ(read.result()->size(), 100000u);
    EXPECT_FALSE(missing.result());
}

} // namespace
} // namespace engine

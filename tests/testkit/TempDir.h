#pragma once
// A directory of its own under the system's temporary folder, made by mkdtemp and removed with everything in it
// when the owner goes. Test processes run side by side (ctest -j, several build presets, several checkouts), so
// a fixed or guessable name would let one test delete or fill another's files.

#include <filesystem>
#include <string>

namespace zk::testkit
{

class TempDir
{
public:
    // "<temp>/<prefix>XXXXXX"; a failure to make it fails the running test.
    explicit TempDir(const std::string& prefix);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    operator const std::filesystem::path&() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& relative) const { return path_ / relative; }

private:
    std::filesystem::path path_;
};

} // namespace zk::testkit

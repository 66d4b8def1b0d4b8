#include "tests/testkit/TempDir.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <system_error>

namespace zk::testkit
{

TempDir::TempDir(const std::string& prefix)
{
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot make a temporary directory " << pattern;
    path_ = pattern;
}

TempDir::~TempDir()
{
    // Never throws: a destructor that throws ends the test process.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

} // namespace zk::testkit

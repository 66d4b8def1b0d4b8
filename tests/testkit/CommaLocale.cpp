/*
 * Switches the process to comma decimals on construction and puts back both saved locales on
 * destruction. The C side uses an installed or freshly compiled locale and is then checked by
 * printing a number; the C++ side uses a custom facet, so it needs no installed locale.
 */
#include "tests/testkit/CommaLocale.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace zk::testkit
{
namespace
{

constexpr const char* kName = "de_DE.UTF-8";

struct CommaDecimals : std::numpunct<char>
{
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

// Sets the C locale to a comma-decimal one, compiling it first when missing; false when neither works.
bool SetCommaCLocale()
{
    if (std::setlocale(LC_ALL, kName)) return true;
    // A static initialiser, so compilation is tried once per process and later calls reuse its
    // result, failure included.
    static const bool compiled = []
    {
        const std::filesystem::path dir =
            std::filesystem::path(::testing::TempDir()) / ("zk-locales-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        // Static as well: the compiled locale stays on disk for later scopes and is removed at
        // process exit.
        static const struct Cleanup
        {
            std::filesystem::path dir;
            ~Cleanup()
            {
                std::error_code ec;
                std::filesystem::remove_all(dir, ec);
            }
        } cleanup{dir};
        const std::string command = "localedef -i de_DE -f UTF-8 '" + (dir / kName).string() + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) return false;
        return setenv("LOCPATH", dir.c_str(), 1) == 0;
    }();
    return compiled && std::setlocale(LC_ALL, kName);
}

} // namespace

CommaLocale::CommaLocale() : previousC_(std::setlocale(LC_ALL, nullptr))
{
    cIsComma_ = SetCommaCLocale();
    if (cIsComma_)
    {
        char text[16];
        // A successful setlocale is not taken as proof: 0.5 has to print as "0,5".
        std::snprintf(text, sizeof text, "%.1f", 0.5);
        cIsComma_ = std::string(text) == "0,5";
    }
    previousCpp_ = std::locale::global(std::locale(std::locale::classic(), new CommaDecimals));
}

CommaLocale::~CommaLocale()
{
    // The C++ locale goes first because installing a named one also sets the C locale; the next
    // call then has the last word.
    std::locale::global(previousCpp_);
    std::setlocale(LC_ALL, previousC_.c_str());
}

} // namespace zk::testkit

#pragma once
// A scope in which both the C locale (printf, strtod) and the global C++ locale (streams) write ',' decimals, so a
// test of '.'-decimal text can fail when a writer or reader follows the locale. The German locale is compiled
// into the test temporary folder when the system has not installed it.

#include <locale>
#include <string>

namespace zk::testkit
{

class CommaLocale
{
public:
    CommaLocale();
    ~CommaLocale();
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    // True when the C locale writes ',' decimals (the C++ locale always does in the scope).
    bool cLocaleIsComma() const { return cIsComma_; }

private:
    std::string previousC_;
    std::locale previousCpp_;
    bool cIsComma_ = false;
};

} // namespace zk::testkit

#pragma once
// Names of enum values for data. A registered enum reads from a name or an integer and writes its name (an
// unnamed value writes as its integer); an unregistered enum reads and writes integers only.
//
//   ZK_ENUM_NAMES(SplashType, {"Age", SplashType::Age}, {"Intro", SplashType::Intro});

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

namespace engine
{

class EnumNames
{
public:
    const std::string& typeName() const { return typeName_; }
    // The value of a name (exact spelling); none when no value has it.
    std::optional<int64_t> ValueOf(std::string_view name) const;
    // The first name of a value; none when the value is unnamed.
    const std::string* NameOf(int64_t value) const;
    // "Age, Intro, Language" for messages.
    std::string NameList() const;

    // The names of an enum type; none when it is not registered.
    static const EnumNames* Find(std::type_index type);
    static void Register(std::type_index type, std::string typeName,
                         std::vector<std::pair<std::string, int64_t>> entries);

private:
    std::string typeName_;
    std::vector<std::pair<std::string, int64_t>> entries_;
};

template <class E> bool RegisterEnumNames(std::string typeName, std::initializer_list<std::pair<const char*, E>> names)
{
    std::vector<std::pair<std::string, int64_t>> entries;
    for (const auto& [name, value] : names)
        entries.emplace_back(name, static_cast<int64_t>(value));
    EnumNames::Register(typeid(E), std::move(typeName), std::move(entries));
    return true;
}

} // namespace engine

#define ZK_ENUM_NAMES_CONCAT2(a, b) a##b
#define ZK_ENUM_NAMES_CONCAT(a, b) ZK_ENUM_NAMES_CONCAT2(a, b)
// Registers the value names of enum E (at static initialisation, next to the enum's reflection).
#define ZK_ENUM_NAMES(E, ...)                                                                                          \
    [[maybe_unused]] static const bool ZK_ENUM_NAMES_CONCAT(zk_enum_names_, __COUNTER__) =                             \
        ::engine::RegisterEnumNames<E>(#E, {__VA_ARGS__})

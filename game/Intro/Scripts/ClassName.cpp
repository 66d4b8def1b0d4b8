/*
 * Gets a class name from the engine's registry or, failing that, from the ABI demangler, and
 * passes either one through the same stripping step.
 */
#include "game/Intro/Scripts/ClassName.h"

#include "engine/core/Reflection.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>

namespace singleton_detail
{
namespace
{

std::string Demangled(const std::type_info& type)
{
    int status = 0;
    // __cxa_demangle returns malloc memory, hence std::free as the deleter. If it fails, the raw
    // type name is used.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

// "a::b::Foo<x::Y>" -> "Foo".
std::string StripQualifiers(const std::string& full)
{
    // Template arguments go first because they may hold "::" themselves: searching the whole of
    // "a::b::Foo<x::Y>" would give "Y>".
    std::string name = full.substr(0, full.find('<'));
    const auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

} // namespace

std::string ShortClassName(const std::type_info& type)
{
    if (const engine::TypeInfo* info = engine::Registry::Find(std::type_index(type)))
        return StripQualifiers(info->name());
    return StripQualifiers(Demangled(type));
}

} // namespace singleton_detail

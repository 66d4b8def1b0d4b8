#pragma once
// Short class names (no namespace, no template arguments) as singletons name their objects and assets.

#include <string>
#include <typeinfo>

namespace singleton_detail
{

// The registered name of the class when it is registered, else its demangled name without namespace.
std::string ShortClassName(const std::type_info& type);

template <class T> std::string ShortClassName()
{
    return ShortClassName(typeid(T));
}

} // namespace singleton_detail

#pragma once
// A closed registry of the attribution SDK's classes by full name, for a wrapper that reaches them by name (both
// SDK generations: "AdjustSdk.*" and "com.adjust.sdk.*"). A type constructs from one text, instances take calls
// of methods with (double, text) and member sets by name (property, else field), and a type takes static calls
// with one record. Unknown names have no effect (false).

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace sdk::adjust
{

class NamedType;

// An instance made by NamedType::Construct.
class NamedObject
{
public:
    virtual ~NamedObject() = default;
    const NamedType& type() const { return *type_; }

    // Calls the instance method `method` with (number, text); false when the type has none of that name.
    bool Invoke(std::string_view method, double number, std::string_view text);
    // Sets the property `member`, else the field `member`, to text; false when neither exists.
    bool Set(std::string_view member, std::string_view value);

protected:
    explicit NamedObject(const NamedType& type) : type_(&type) {}

private:
    const NamedType* type_;
};

class NamedType
{
public:
    using Constructor = std::function<std::shared_ptr<NamedObject>(const NamedType&, std::string_view)>;
    using Method = std::function<void(NamedObject&, double, std::string_view)>;
    using Setter = std::function<void(NamedObject&, std::string_view)>;
    using Static = std::function<bool(NamedObject&)>;

    const std::string& fullName() const { return fullName_; }
    bool HasMethod(std::string_view name) const { return methods_.count(std::string(name)) > 0; }
    bool HasProperty(std::string_view name) const { return properties_.count(std::string(name)) > 0; }
    bool HasField(std::string_view name) const { return fields_.count(std::string(name)) > 0; }
    bool HasStaticMethod(std::string_view name) const { return statics_.count(std::string(name)) > 0; }

    // A new instance from one text; none when the type has no such constructor.
    std::shared_ptr<NamedObject> Construct(std::string_view argument) const;
    // Calls the static method `method` with one record; false when unknown or the record is not its type.
    bool InvokeStatic(std::string_view method, NamedObject& record) const;

private:
    friend class NamedObject;
    friend class NamedTypes;
    std::string fullName_;
    Constructor constructor_;
    std::map<std::string, Method, std::less<>> methods_;
    std::map<std::string, Setter, std::less<>> properties_;
    std::map<std::string, Setter, std::less<>> fields_;
    std::map<std::string, Static, std::less<>> statics_;
};

class NamedTypes
{
public:
    // The class of that full name; none when the registry has none.
    static const NamedType* Find(std::string_view fullName);
};

} // namespace sdk::adjust

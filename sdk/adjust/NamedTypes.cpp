/*
 * Lets callers use the Adjust classes through strings alone: find a type by its full name,
 * construct an object, set its members, and pass it to a static method. Find builds the table once
 * from kGenerations, and its handlers unbox the real AdjustAdRevenue or AdjustEvent. Both
 * generations end in the same Adjust calls; they differ in names and in whether members count as
 * properties or fields.
 */
#include "sdk/adjust/NamedTypes.h"

#include "sdk/adjust/Adjust.h"

#include <vector>

namespace sdk::adjust
{

namespace
{

template <class T> class Boxed final : public NamedObject
{
public:
    Boxed(const NamedType& type, T v) : NamedObject(type), value(std::move(v)) {}
    T value;
};

// Null when the object holds another type. The handlers below dereference without a test because
// an object reaches only its own type's handlers, and that type's constructor made the matching
// box.
template <class T> T* Unbox(NamedObject& o)
{
    auto* b = dynamic_cast<Boxed<T>*>(&o);
    return b ? &b->value : nullptr;
}

// The names of one SDK generation.
struct Generation
{
    const char* sdk;
    const char* event;
    const char* adRevenue;
    const char* setRevenue;
    const char* network;
    const char* unit;
    const char* placement;
    const char* trackAdRevenue;
    const char* trackEvent;
    bool membersAreProperties;
};

// The values are matched by position and nearly all are plain strings, so two swapped names would
// still compile. Keep them in the order of Generation.
constexpr Generation kGenerations[] = {
    {"AdjustSdk.Adjust", "AdjustSdk.AdjustEvent", "AdjustSdk.AdjustAdRevenue", "SetRevenue", "AdRevenueNetwork",
     "AdRevenueUnit", "AdRevenuePlacement", "TrackAdRevenue", "TrackEvent", true},
    {"com.adjust.sdk.Adjust", "com.adjust.sdk.AdjustEvent", "com.adjust.sdk.AdjustAdRevenue", "setRevenue",
     "adRevenueNetwork", "adRevenueUnit", "adRevenuePlacement", "trackAdRevenue", "trackEvent", false},
};

} // namespace

// Every method takes a number and a text, the shape SetRevenue needs. An unknown name returns
// false and changes nothing.
bool NamedObject::Invoke(std::string_view method, double number, std::string_view text)
{
    const auto it = type_->methods_.find(method);
    if (it == type_->methods_.end()) return false;
    it->second(*this, number, text);
    return true;
}

bool NamedObject::Set(std::string_view member, std::string_view value)
{
    // Properties are searched before fields, so the caller need not know which of the two a
    // generation uses.
    if (const auto it = type_->properties_.find(member); it != type_->properties_.end())
    {
        it->second(*this, value);
        return true;
    }
    if (const auto it = type_->fields_.find(member); it != type_->fields_.end())
    {
        it->second(*this, value);
        return true;
    }
    return false;
}

// Null for a type without a constructor, such as the SDK types, which have only static methods.
std::shared_ptr<NamedObject> NamedType::Construct(std::string_view argument) const
{
    return constructor_ ? constructor_(*this, argument) : nullptr;
}

// False covers both an unknown method and a record that the method refused.
bool NamedType::InvokeStatic(std::string_view method, NamedObject& record) const
{
    const auto it = statics_.find(method);
    return it != statics_.end() && it->second(record);
}

const NamedType* NamedTypes::Find(std::string_view fullName)
{
    // Built on the first call and not changed afterwards, so the returned pointers stay valid, as
    // do the types that the objects refer to. Two generations with three types each give six
    // entries.
    static const std::vector<NamedType> types = []
    {
        std::vector<NamedType> list;
        for (const Generation& g : kGenerations)
        {
            NamedType revenue;
            revenue.fullName_ = g.adRevenue;
            revenue.constructor_ = [](const NamedType& t, std::string_view source)
            { return std::make_shared<Boxed<AdjustAdRevenue>>(t, AdjustAdRevenue(std::string(source))); };
            revenue.methods_[g.setRevenue] = [](NamedObject& o, double amount, std::string_view currency)
            { Unbox<AdjustAdRevenue>(o)->SetRevenue(amount, std::string(currency)); };
            // "AdRevenueNetwork" thus becomes a property of the first generation,
            // "adRevenueNetwork" a field of the second.
            auto& members = g.membersAreProperties ? revenue.properties_ : revenue.fields_;
            members[g.network] = [](NamedObject& o, std::string_view v)
            { Unbox<AdjustAdRevenue>(o)->adRevenueNetwork = v; };
            members[g.unit] = [](NamedObject& o, std::string_view v) { Unbox<AdjustAdRevenue>(o)->adRevenueUnit = v; };
            members[g.placement] = [](NamedObject& o, std::string_view v)
            { Unbox<AdjustAdRevenue>(o)->adRevenuePlacement = v; };
            list.push_back(std::move(revenue));

            NamedType event;
            event.fullName_ = g.event;
            event.constructor_ = [](const NamedType& t, std::string_view token)
            { return std::make_shared<Boxed<AdjustEvent>>(t, AdjustEvent(std::string(token))); };
            event.methods_[g.setRevenue] = [](NamedObject& o, double amount, std::string_view currency)
            { Unbox<AdjustEvent>(o)->SetRevenue(amount, std::string(currency)); };
            list.push_back(std::move(event));

            NamedType sdk;
            sdk.fullName_ = g.sdk;
            const std::string revenueName = g.adRevenue, eventName = g.event;
            sdk.statics_[g.trackAdRevenue] = [revenueName](NamedObject& record)
            {
                // Compares the type's name, not the boxed C++ type, which both generations share.
                // A record of one generation is therefore refused by the other's SDK, and the
                // unboxing below cannot yield null.
                if (record.type().fullName() != revenueName) return false;
                Adjust::TrackAdRevenue(*Unbox<AdjustAdRevenue>(record));
                return true;
            };
            sdk.statics_[g.trackEvent] = [eventName](NamedObject& record)
            {
                if (record.type().fullName() != eventName) return false;
                Adjust::TrackEvent(*Unbox<AdjustEvent>(record));
                return true;
            };
            list.push_back(std::move(sdk));
        }
        return list;
    }();
    // An exact, case-sensitive match; an unknown name gives null.
    for (const NamedType& t : types)
        if (t.fullName() == fullName) return &t;
    return nullptr;
}

} // namespace sdk::adjust

/*
 * Keeps one process-wide table of value names per enum type and answers lookups both ways by
 * scanning entries in the order they were registered.
 */
#include "engine/core/EnumNames.h"

#include <map>
#include <memory>

namespace engine
{
namespace
{

// Filled during static initialisation, read-only afterwards.
std::map<std::type_index, std::unique_ptr<EnumNames>>& Tables()
{
    // Built on first call, so a registration during another source file's static initialisation
    // finds the map ready.
    static std::map<std::type_index, std::unique_ptr<EnumNames>> tables;
    return tables;
}

} // namespace

std::optional<int64_t> EnumNames::ValueOf(std::string_view name) const
{
    for (const auto& [n, v] : entries_)
        if (n == name) return v;
    return std::nullopt;
}

const std::string* EnumNames::NameOf(int64_t value) const
{
    // The result points into this table and lives only as long as it.
    for (const auto& [n, v] : entries_)
        if (v == value) return &n;
    return nullptr;
}

std::string EnumNames::NameList() const
{
    std::string out;
    // The separator depends on the text so far: "Age", then "Age, Intro".
    for (const auto& [n, v] : entries_)
        out += (out.empty() ? "" : ", ") + n;
    return out;
}

const EnumNames* EnumNames::Find(std::type_index type)
{
    const auto& tables = Tables();
    const auto it = tables.find(type);
    return it == tables.end() ? nullptr : it->second.get();
}

void EnumNames::Register(std::type_index type, std::string typeName,
                         std::vector<std::pair<std::string, int64_t>> entries)
{
    auto table = std::make_unique<EnumNames>();
    table->typeName_ = std::move(typeName);
    table->entries_ = std::move(entries);
    // Registering a type again frees its old table, leaving pointers from earlier Find calls
    // dangling.
    Tables()[type] = std::move(table);
}

} // namespace engine

/*
 * Answers the dependency check with the status named in the sandbox's configuration. The
 * configured text becomes an enum value by comparison with ToString of each candidate, and a
 * callback scheduled on the Firebase lane delivers it through the task.
 */
#include "sdk/firebase/FirebaseApp.h"

#include "sdk/sandbox/Sandbox.h"

namespace sdk::firebase
{

using sandbox::Lane;
using sandbox::Sandbox;
using sandbox::TraceKind;

namespace
{
// The candidates for matching the configured text; a status absent here would come out as
// UnavailableOther even if ToString knew it.
constexpr DependencyStatus kAll[] = {
    DependencyStatus::Available,
    DependencyStatus::UnavailableDisabled,
    DependencyStatus::UnavailableInvalid,
    DependencyStatus::UnavailableMissing,
    DependencyStatus::UnavailablePermission,
    DependencyStatus::UnavailableUpdating,
    DependencyStatus::UnavailableUpdaterequired,
    DependencyStatus::UnavailableOther,
};
} // namespace

std::string ToString(DependencyStatus status)
{
    switch (status)
    {
    case DependencyStatus::Available:
        return "Available";
    case DependencyStatus::UnavailableDisabled:
        return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid:
        return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing:
        return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission:
        return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdating:
        return "UnavailableUpdating";
    case DependencyStatus::UnavailableUpdaterequired:
        return "UnavailableUpdaterequired";
    case DependencyStatus::UnavailableOther:
        return "UnavailableOther";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast.
    return "UnavailableOther";
}

Task<DependencyStatus> FirebaseApp::CheckAndFixDependenciesAsync()
{
    auto task = Task<DependencyStatus>::Make();
    Sandbox* sb = Sandbox::Acquire("FirebaseApp.CheckAndFixDependenciesAsync");
    if (!sb)
    {
        task.SetException("no engine is running");
        return task;
    }
    sb->Record("firebase", TraceKind::Call, "CheckAndFixDependenciesAsync");
    // Kept when no name matches. The comparison is exact, so "available" in lower case ends up
    // here.
    DependencyStatus status = DependencyStatus::UnavailableOther;
    for (const DependencyStatus s : kAll)
        if (ToString(s) == sb->config().firebase.dependencyStatus) status = s;
    sb->ScheduleAfter(
        Lane::Firebase, sb->config().firebase.taskLatencySeconds,
        [sb, task, status]
        {
            // Recorded before SetResult, so this entry precedes whatever the task's completion
            // sets off.
            sb->Record("firebase", TraceKind::Callback, "CheckAndFixDependenciesAsync", {{"status", ToString(status)}});
            task.SetResult(status);
        });
    return task;
}

} // namespace sdk::firebase

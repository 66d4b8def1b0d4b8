#pragma once
// The service's dependency check, answered from the sandbox as a task.

#include "sdk/firebase/Task.h"

#include <string>

namespace sdk::firebase
{

enum class DependencyStatus
{
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdating,
    UnavailableUpdaterequired,
    UnavailableOther,
};

// The status's printable name ("Available", "UnavailableOther", ...).
std::string ToString(DependencyStatus status);

class FirebaseApp
{
public:
    // Completes on the service worker after the sandbox's task latency with the sandbox's status.
    static Task<DependencyStatus> CheckAndFixDependenciesAsync();
};

} // namespace sdk::firebase

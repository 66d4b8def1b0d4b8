#pragma once
// Sequence utilities.

#include <utility>

namespace Tarn_Library::Common
{

class Extensions
{
public:
    // Calls action on every element of the sequence, in order.
    template <class Sequence, class Action> static void ForEach(Sequence&& sequence, Action&& action)
    {
        for (auto&& element : sequence)
            action(element);
    }
};

} // namespace Tarn_Library::Common

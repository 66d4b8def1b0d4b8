#pragma once
// A shuffle bag: every element of the list is handed out once per cycle before any repeats. The first draw of a
// cycle may equal the last draw of the previous one.

#include "game/TarnLib/Common/RandomMaster.h"

#include <algorithm>
#include <vector>

namespace Tarn_Library::Common
{

template <class T> class RandomNoRepeat
{
public:
    template <class Sequence>
    explicit RandomNoRepeat(const Sequence& sequence)
        : listRandom(std::begin(sequence), std::end(sequence)), listTemp(listRandom)
    {
    }
    RandomNoRepeat(std::initializer_list<T> items) : listRandom(items), listTemp(listRandom) {}
    virtual ~RandomNoRepeat() = default;

    // The next element of the bag; refills it when a cycle is over. The default value when the list is empty.
    virtual T Random()
    {
        // 1.
        if (listTemp.empty()) listTemp = listRandom;
        if (listTemp.empty()) return T{};
        // 2.
        const T picked = RandomMaster::RandomInList(listTemp);
        listTemp.erase(std::find(listTemp.begin(), listTemp.end(), picked));
        return picked;
    }

    // The elements not yet drawn in this cycle.
    const std::vector<T>& ListTemp() const { return listTemp; }
    void SetListTemp(std::vector<T> bag) { listTemp = std::move(bag); }

private:
    const std::vector<T> listRandom;
    std::vector<T> listTemp;
};

} // namespace Tarn_Library::Common

// RandomNoRepeat<T>: a shuffle bag. Each value is drawn once per pass, in random order; a new pass
// starts when the last one is used up (so a pass's last value may open the next). Shared generator.
#pragma once

#include <algorithm>
#include <vector>

#include "game/framework/RandomMaster.h"

namespace Veko::Common {

template <class T>
class RandomNoRepeat {
public:
    template <class Range>
    explicit RandomNoRepeat(const Range& listR)
        : listRandom(std::begin(listR), std::end(listR)), listTemp(listRandom) {}
    RandomNoRepeat(std::initializer_list<T> listR) : listRandom(listR), listTemp(listRandom) {}

    // The default value when constructed empty.
    T Random() {
        if (listTemp.empty()) listTemp = listRandom;
        T v = RandomMaster::RandomInList(listTemp);
        if (auto it = std::find(listTemp.begin(), listTemp.end(), v); it != listTemp.end())
            listTemp.erase(it);
        return v;
    }
    const std::vector<T>& ListTemp() const { return listTemp; }

    std::vector<T> listRandom;

private:
    std::vector<T> listTemp;
};

}  // namespace Veko::Common

// The shower's temperatures and the dial angle each one stands for (degrees about the view axis).
#pragma once

#include <cstdint>

enum class ShowerTempEnum : int32_t { Hot = 0, Cold = 1, Normal = 2 };

constexpr float ShowerDialAngle(ShowerTempEnum temp) {
    switch (temp) {
        case ShowerTempEnum::Hot:
            return -70;
        case ShowerTempEnum::Cold:
            return 90;
        case ShowerTempEnum::Normal:
            break;
    }
    return 0;
}

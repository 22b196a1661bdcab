#pragma once

#include "Foundation/Value.h"

#include <string>

class TransmissionUnits;

// Size and rate texts with two decimals and the suffixes B, KB, MB, GB, TB, and a diagnostic.
class Common final {
public:
    Common() = delete;

    // `bytesInKB` is the step between two units; 1000 when absent or 0.
    static std::string toSize(double size, const Foundation::Value& bytesInKB);
    // The step is the units' speed bytes, for sizes and rates alike; 1000 without units.
    static std::string bytesToSize(double size, const TransmissionUnits* usingUnits);
    // Writes one line for each kind the value is: "NSNumber", "NSString", "NSDecimalNumber".
    static void logObjType(const Foundation::Value& value);
};

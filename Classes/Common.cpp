/*
 * Formats byte counts by comparing them with powers of the unit step and dividing by the power
 * that fits; the units variant only supplies the step.
 */
#include "Common.h"

#include "TransmissionUnits.h"

#include "Foundation/Format.h"
#include "Foundation/SystemLog.h"

using Foundation::format;
using Foundation::Value;

std::string Common::toSize(double size, const Value& bytesInKB)
{
    const double step = bytesInKB.doubleValue();
    // With the default step, 1500000 lies between k2 = 1000000 and k3 = 1000000000 and prints as
    // "1.50 MB".
    const double k = step == 0 ? 1000 : step;
    const double k2 = k * k;
    const double k3 = k2 * k;
    const double k4 = k3 * k;
    if (size >= 0 && size < k)
        return format("%.2lf B", size);
    if (size >= k && size < k2)
        return format("%.2lf KB", size / k);
    if (size >= k2 && size < k3)
        return format("%.2lf MB", size / k2);
    if (size >= k3 && size < k4)
        return format("%.2lf GB", size / k3);
    if (size >= k4)
        return format("%.2lf TB", size / k4);
    // Negative sizes match none of the ranges above and are printed undivided: -5 gives "-5.00 B".
    return format("%.2lf B", size);
}

std::string Common::bytesToSize(double size, const TransmissionUnits* usingUnits)
{
    return toSize(size, usingUnits ? usingUnits->speedBytes() : Value());
}

void Common::logObjType(const Value& value)
{
    if (value.isNumber())
        Foundation::SystemLog::write("NSNumber");
    if (value.isText())
        Foundation::SystemLog::write("NSString");
    if (value.isDecimal())
        Foundation::SystemLog::write("NSDecimalNumber");
}

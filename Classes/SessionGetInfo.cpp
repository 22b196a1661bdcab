/*
 * Copies the answer's settings into the record by key through the setters, converting only an
 * exact-decimal seed ratio.
 */
#include "SessionGetInfo.h"

#include "Common.h"

#include "Foundation/Decimal.h"

void SessionGetInfo::fillFromArguments(const Value& arguments)
{
    setSpeedLimitDown(arguments["speed-limit-down"]);
    setSpeedLimitDownEnabled(arguments["speed-limit-down-enabled"]);
    setSpeedLimitUp(arguments["speed-limit-up"]);
    setSpeedLimitUpEnabled(arguments["speed-limit-up-enabled"]);
    setAltSpeedEnabled(arguments["alt-speed-enabled"]);
    setAltSpeedDown(arguments["alt-speed-down"]);
    setAltSpeedUp(arguments["alt-speed-up"]);

    const Value& ratio = arguments["seedRatioLimit"];
    Common::logObjType(ratio);
    // A decimal 1.005 is stored as 1.01; a ratio of another kind is stored as it came.
    setSeedRatioLimit(ratio.isDecimal() ? Value::decimal(ratio.decimalValue().rounded(2)) : ratio);

    setSeedRatioLimited(arguments["seedRatioLimited"]);
}

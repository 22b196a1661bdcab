/*
 * Builds a units record from a daemon answer by passing each number through int32Number and each
 * list through listCopy, so every field gets a value of the expected kind even where the key is
 * missing.
 */
#include "TransmissionUnits.h"

#include <vector>

using Foundation::Value;

namespace {

Value int32Number(const Value& value)
{
    return Value::integer(value.intValue());
}

Value listCopy(const Value& list)
{
    // An absent list yields no elements, and the result is then an empty list.
    const auto elements = list.elements();
    return Value::list(std::vector<Value>(elements.begin(), elements.end()));
}

} // namespace

std::shared_ptr<TransmissionUnits> TransmissionUnits::createWithUnits(const Value& units)
{
    auto result = std::make_shared<TransmissionUnits>();
    result->setSpeedBytes(int32Number(units["speed-bytes"]));
    result->setSizeBytes(int32Number(units["size-bytes"]));
    result->setMemoryBytes(int32Number(units["memory-bytes"]));
    result->setSpeedUnits(listCopy(units["speed-units"]));
    result->setSizeUnits(listCopy(units["size-units"]));
    result->setMemoryUnits(listCopy(units["memory-units"]));
    return result;
}

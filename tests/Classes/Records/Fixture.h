#pragma once

#include "support/Fixtures.h"

#include "Foundation/Decimal.h"
#include "Foundation/JsonReader.h"

#include <string>
#include <string_view>

// A reply captured from the real daemon, as the JSON reader gives it.
inline Foundation::Value capturedReply(std::string_view name)
{
    return Foundation::readJson(fixtureText(name));
}

// An exact decimal as the JSON reader gives a number written with a fraction.
inline Foundation::Value decimal(std::string_view written)
{
    return Foundation::Value::decimal(
        Foundation::Decimal::fromText(written).value_or(Foundation::Decimal::notANumber()));
}

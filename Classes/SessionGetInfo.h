#pragma once

#include "Foundation/Value.h"

// The speed-limit, alternative-speed and seed-ratio values of the session-get answer. An "empty
// number" placeholder is an absent value.
class SessionGetInfo final {
public:
    using Value = Foundation::Value;

    // Overwrites all nine fields from the answer's "arguments"; an exact-decimal seed ratio is
    // rounded to two places, halves away from zero, after a diagnostic line naming its kind.
    void fillFromArguments(const Value& arguments);

    const Value& altSpeedEnabled() const { return m_altSpeedEnabled; }
    const Value& altSpeedDown() const { return m_altSpeedDown; }
    const Value& altSpeedUp() const { return m_altSpeedUp; }
    const Value& speedLimitDown() const { return m_speedLimitDown; }
    const Value& speedLimitDownEnabled() const { return m_speedLimitDownEnabled; }
    const Value& speedLimitUp() const { return m_speedLimitUp; }
    const Value& speedLimitUpEnabled() const { return m_speedLimitUpEnabled; }
    const Value& seedRatioLimit() const { return m_seedRatioLimit; }
    const Value& seedRatioLimited() const { return m_seedRatioLimited; }

    void setAltSpeedEnabled(Value value) { m_altSpeedEnabled = std::move(value); }
    void setAltSpeedDown(Value value) { m_altSpeedDown = std::move(value); }
    void setAltSpeedUp(Value value) { m_altSpeedUp = std::move(value); }
    void setSpeedLimitDown(Value value) { m_speedLimitDown = std::move(value); }
    void setSpeedLimitDownEnabled(Value value) { m_speedLimitDownEnabled = std::move(value); }
    void setSpeedLimitUp(Value value) { m_speedLimitUp = std::move(value); }
    void setSpeedLimitUpEnabled(Value value) { m_speedLimitUpEnabled = std::move(value); }
    void setSeedRatioLimit(Value value) { m_seedRatioLimit = std::move(value); }
    void setSeedRatioLimited(Value value) { m_seedRatioLimited = std::move(value); }

private:
    Value m_altSpeedEnabled;
    Value m_altSpeedDown;
    Value m_altSpeedUp;
    Value m_speedLimitDown;
    Value m_speedLimitDownEnabled;
    Value m_speedLimitUp;
    Value m_speedLimitUpEnabled;
    Value m_seedRatioLimit;
    Value m_seedRatioLimited;
};

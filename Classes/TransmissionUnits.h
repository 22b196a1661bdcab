#pragma once

#include "Foundation/Value.h"

#include <memory>

// The daemon's units: its kilo for sizes, rates and memory, and their unit names. A plain record
// has every field absent.
class TransmissionUnits final {
public:
    using Value = Foundation::Value;

    // From the "units" dictionary of a session-get answer's arguments, which may be absent: every
    // field present, numbers as 32-bit integers (0 when missing), lists copied (empty when
    // missing).
    static std::shared_ptr<TransmissionUnits> createWithUnits(const Value& units);

    const Value& speedBytes() const { return m_speedBytes; }
    const Value& sizeBytes() const { return m_sizeBytes; }
    const Value& memoryBytes() const { return m_memoryBytes; }
    const Value& speedUnits() const { return m_speedUnits; }
    const Value& sizeUnits() const { return m_sizeUnits; }
    const Value& memoryUnits() const { return m_memoryUnits; }

    void setSpeedBytes(Value value) { m_speedBytes = std::move(value); }
    void setSizeBytes(Value value) { m_sizeBytes = std::move(value); }
    void setMemoryBytes(Value value) { m_memoryBytes = std::move(value); }
    void setSpeedUnits(Value value) { m_speedUnits = std::move(value); }
    void setSizeUnits(Value value) { m_sizeUnits = std::move(value); }
    void setMemoryUnits(Value value) { m_memoryUnits = std::move(value); }

private:
    Value m_speedBytes;
    Value m_sizeBytes;
    Value m_memoryBytes;
    Value m_speedUnits;
    Value m_sizeUnits;
    Value m_memoryUnits;
};

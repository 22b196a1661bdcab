#include "Foundation/JsonReader.h"
#include "Foundation/JsonWriter.h"

#include "support/PlainJsonReader.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

// Any bytes: the reader must never crash, must read exactly what the plain reader reads, and
// whatever it reads must survive a round trip through the writer unchanged (the request bodies we
// send are written by the same writer).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Foundation::Value value = Foundation::readJson(text);
    if (!identicalValues(value, plainReadJson(text)))
        std::abort();
    if (value.kind() == Foundation::Value::Kind::Absent)
        return 0;
    // The writer refuses what JSON cannot hold (a decimal too large for our decimals).
    const auto written = Foundation::writeJson(value);
    if (!written)
        return 0;
    if (!(Foundation::readJson(*written) == value))
        std::abort();
    return 0;
}

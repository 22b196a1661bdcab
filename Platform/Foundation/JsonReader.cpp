/*
 * Reads JSON through one builder per thread, so calls need no lock.
 */
#include "Foundation/JsonReader.h"

#include "JsonValueBuilder_p.h"

namespace Foundation {

Value readJson(std::string_view text)
{
    thread_local JsonValueBuilder builder;
    return builder.read(text);
}

} // namespace Foundation

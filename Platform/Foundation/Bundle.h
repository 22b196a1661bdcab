#pragma once

#include "Foundation/Value.h"

#include <string>
#include <string_view>

namespace Foundation::Bundle {

// The application's information: "CFBundleShortVersionString" (the project's version),
// "CFBundleName"; absent for any other key.
Value infoValue(std::string_view key);
// The folder holding the application's images and interface files.
std::string resourcePath();

} // namespace Foundation::Bundle

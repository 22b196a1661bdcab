#pragma once

#include <string>

namespace Foundation::Paths {

// The user's documents folder: the application's data folder of the desktop
// ($XDG_DATA_HOME/Swarmlyte, normally ~/.local/share/Swarmlyte), created when missing.
std::string documentsDirectory();

} // namespace Foundation::Paths

/*
 * Tries to select the locale, and if that fails builds it into a cache folder and tries once more;
 * isActive() reports the outcome.
 */
#include "GermanLocale.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

constexpr const char* localeName = "de_DE.UTF-8";

bool select()
{
    return std::setlocale(LC_ALL, localeName) != nullptr;
}

// Test processes run in parallel: each builds into its own folder and renames it into place.
void buildIntoCache()
{
    const std::filesystem::path cache
        = std::filesystem::temp_directory_path() / "swarmlyte-locales";
    // Set before the check for an existing cache, because setlocale finds a locale built by an
    // earlier run only through this variable.
    setenv("LOCPATH", cache.c_str(), 1);
    if (std::filesystem::exists(cache / localeName))
        return;
    const std::filesystem::path building = cache.string() + "." + std::to_string(getpid());
    std::filesystem::create_directories(building);
    const std::string command
        = "localedef -i de_DE -f UTF-8 '" + (building / localeName).string() + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) == -1)
        return;
    std::error_code ignored;
    // When another process was first, the target is a filled folder and this rename fails; that
    // one's result is then used and the own build is removed.
    std::filesystem::rename(building, cache, ignored);
    std::filesystem::remove_all(building, ignored);
}

} // namespace

GermanLocale::GermanLocale()
{
    m_active = select();
    if (!m_active) {
        buildIntoCache();
        m_active = select();
    }
}

GermanLocale::~GermanLocale()
{
    std::setlocale(LC_ALL, "C");
}

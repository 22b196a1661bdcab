/*
 * Loads a whole file from the compiled-in fixtures directory into a string.
 */
#include "Fixtures.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

std::string fixtureText(std::string_view name)
{
    const std::string path = std::string(SWARMLYTE_FIXTURES_DIR) + "/" + std::string(name);
    // Binary mode keeps line endings unchanged on every platform.
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("missing fixture " + path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

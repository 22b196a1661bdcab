#pragma once

#include <string>
#include <string_view>

// The whole text of one captured daemon answer in tests/fixtures. A missing or unreadable file
// throws std::runtime_error naming its path, which fails the test that asked for it.
std::string fixtureText(std::string_view name);

#pragma once

#include <string>
#include <string_view>

// The whole text of one captured daemon reply.
std::string fixtureText(std::string_view name);

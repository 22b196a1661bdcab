/*
 * Stateless alert helpers that callers use without creating an object.
 */
#pragma once

#include <string>

namespace Foundation {
class Error;
}

class Alerter final {
public:
    static void popNote(const std::string& title, const std::string& msg);
    static void popError(const Foundation::Error& error);
};

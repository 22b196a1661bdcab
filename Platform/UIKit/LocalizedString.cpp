/*
 * Answers lookups from a table that is read from the bundle's string file on the first call and
 * kept until the program ends. loadTable goes through the file line by line and has quoted cut out
 * the key and then the value. When the file cannot be opened the table stays empty, and callers
 * get their default or the key.
 */
#include "UIKit/LocalizedString.h"

#include "Foundation/Bundle.h"
#include "Foundation/SystemLog.h"

#include <fstream>
#include <map>
#include <optional>

namespace UIKit {

namespace {
// A quoted text starting at `position`, with \" \\ \n escapes; moves `position` past it.
std::optional<std::string> quoted(const std::string& line, std::size_t& position)
{
    position = line.find('"', position);
    if (position == std::string::npos)
        return std::nullopt;
    std::string text;
    for (++position; position < line.size(); ++position) {
        const char c = line[position];
        if (c == '"') {
            ++position;
            return text;
        }
        if (c == '\\' && position + 1 < line.size()) {
            const char next = line[++position];
            // An escape other than \n yields the character itself, so \t gives a plain t.
            text += next == 'n' ? '\n' : next;
            continue;
        }
        text += c;
    }
    return std::nullopt;
}

std::map<std::string, std::string> loadTable()
{
    std::map<std::string, std::string> table;
    std::ifstream file(Foundation::Bundle::resourcePath() + "/Localizable.strings");
    std::string line;
    while (std::getline(file, line)) {
        std::size_t position = 0;
        const auto key = quoted(line, position);
        // Blank lines and others without a complete quoted text are passed over silently.
        if (!key)
            continue;
        // The search starts behind the key's closing quote: in "a=b" = "c"; it starts at 5 and
        // finds the sign at 6, not the one inside the key.
        const std::size_t equals = line.find('=', position);
        if (equals == std::string::npos) {
            Foundation::SystemLog::write("Localizable.strings: a line without '=' is skipped");
            continue;
        }
        position = equals;
        // A repeated key takes its last value.
        if (const auto value = quoted(line, position))
            table[*key] = *value;
    }
    return table;
}
}

std::string localizedString(const std::string& key, const std::string& defaultValue)
{
    static const std::map<std::string, std::string> table = loadTable();
    if (const auto it = table.find(key); it != table.end())
        return it->second;
    return defaultValue.empty() ? key : defaultValue;
}

} // namespace UIKit

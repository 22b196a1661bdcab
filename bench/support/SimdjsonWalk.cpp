/*
 * Walks a JSON text depth first, by recursion, and adds up the bytes that its keys and values hand
 * out. On-Demand parses lazily, in text order, so a malformed part shows only when the walk
 * reaches it. Errors are therefore checked along the way, and a false from deep inside ends the
 * whole walk. simdjsonWalk turns that false into -1, whatever was counted before it.
 */
#include "support/SimdjsonWalk.h"

namespace Bench {

namespace {

namespace ondemand = simdjson::ondemand;

bool walk(ondemand::value value, std::size_t& touched)
{
    ondemand::json_type type;
    if (value.type().get(type))
        return false;
    switch (type) {
    case ondemand::json_type::array: {
        ondemand::array array;
        if (value.get_array().get(array))
            return false;
        for (auto element : array) {
            ondemand::value item;
            if (element.get(item) || !walk(item, touched))
                return false;
        }
        return true;
    }
    case ondemand::json_type::object: {
        ondemand::object object;
        if (value.get_object().get(object))
            return false;
        for (auto member : object) {
            ondemand::field field;
            std::string_view key;
            if (std::move(member).get(field) || field.unescaped_key().get(key))
                return false;
            touched += key.size();
            if (!walk(field.value(), touched))
                return false;
        }
        return true;
    }
    case ondemand::json_type::number:
        // Counted as written, without converting it: `12.50,` adds 5.
        touched += value.raw_json_token().size();
        return true;
    case ondemand::json_type::string: {
        std::string_view text;
        if (value.get_string().get(text))
            return false;
        touched += text.size();
        return true;
    }
    case ondemand::json_type::boolean: {
        bool flag = false;
        touched += 1;
        // The type was told from the first character alone; reading the value checks the rest of
        // the word.
        return !value.get_bool().get(flag);
    }
    case ondemand::json_type::null:
        touched += 1;
        return true;
    }
    return false;
}

} // namespace

// For example `{"a":[1,true]}` gives 3: the key, the number's token and the boolean add one each.
long long simdjsonWalk(ondemand::parser& parser, const simdjson::padded_string& padded)
{
    std::size_t touched = 0;
    ondemand::document document;
    ondemand::value root;
    if (parser.iterate(padded).get(document) || document.get_value().get(root)
        || !walk(root, touched))
        return -1;
    return (long long)(touched);
}

} // namespace Bench

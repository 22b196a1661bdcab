#pragma once

#include "Foundation/Value.h"

#include <simdjson.h>

#include <cstddef>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Foundation {

// Builds the values of one JSON text at a time (readJson's rules) on simdjson's On-Demand parser.
// It walks with a stack of open containers instead of recursion, so nesting is bounded by the depth
// limit and not by the thread's stack. Members are collected on scratch stacks kept between reads,
// so each container gets a vector of exact size, and object keys are interned for the text, so the
// same key in every object of a long list is one shared text. One builder serves one thread.
class JsonValueBuilder final {
public:
    static constexpr std::size_t maximumDepth = simdjson::DEFAULT_MAX_DEPTH;

    JsonValueBuilder();

    Value read(std::string_view text);

private:
    struct Key {
        Value text;
        std::string_view view;
        bool plain = true; // neither quote nor backslash
        // The last object that used this key (objects are numbered as they open) and where.
        std::size_t object = 0;
        std::size_t index = 0;
    };
    struct Container {
        simdjson::ondemand::array_iterator elements;
        simdjson::ondemand::object_iterator members;
        bool isDictionary = false;
        bool started = false;
        std::size_t start = 0; // first slot on the scratch stack
        std::size_t serial = 0;
        std::size_t position = 0;
        Key* key = nullptr; // of the member being read
    };
    enum class Step { Child, End, Failed };

    void copyPadded(std::string_view text);
    bool walk(simdjson::ondemand::value root, Value& result);
    bool begin(simdjson::ondemand::value json, Value& result);
    bool open(simdjson::ondemand::value json, bool isDictionary);
    Step next(Container& container, simdjson::ondemand::value& child);
    void close(Value& result);
    Value& destination(Value& result);
    DictionaryEntry& entryFor(Key& key, const Container& container);
    Key* repeatedKey(simdjson::ondemand::raw_json_string written, std::size_t position) const;
    Key& intern(std::string_view text, std::size_t position);
    void reset();

    simdjson::ondemand::parser m_parser;
    std::unique_ptr<char[]> m_buffer;
    std::size_t m_capacity = 0;
    std::vector<Container> m_open;
    // Slots at and above the counts are absent.
    std::vector<Value> m_elements;
    std::size_t m_elementCount = 0;
    std::vector<DictionaryEntry> m_entries;
    std::size_t m_entryCount = 0;
    std::unordered_map<std::string_view, Key> m_keys;
    std::vector<Key*> m_keysByPosition;
    std::size_t m_objectCount = 0;
};

} // namespace Foundation

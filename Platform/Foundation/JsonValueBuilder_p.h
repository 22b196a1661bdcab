#pragma once

#include "Foundation/Value.h"

#include <simdjson.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Foundation {

// The members of the open containers, one stack for each kind: live values below the count, raw
// memory above it. A closed container adopts its members' bytes, so the slots they leave need no
// clearing.
template <typename Entry> class ScratchStack final {
public:
    ScratchStack() = default;
    ScratchStack(const ScratchStack&) = delete;
    ScratchStack& operator=(const ScratchStack&) = delete;
    ~ScratchStack()
    {
        clear();
        ::operator delete(m_slots);
    }

    std::size_t size() const { return m_count; }
    Entry& operator[](std::size_t index) { return m_slots[index]; }
    Entry& push(Entry entry)
    {
        if (m_count == m_capacity)
            grow();
        return *::new (static_cast<void*>(m_slots + m_count++)) Entry(std::move(entry));
    }
    // The members from `start` on, which the caller adopts; their slots become raw again.
    std::span<Entry> takeFrom(std::size_t start)
    {
        const std::span<Entry> taken(m_slots + start, m_count - start);
        m_count = start;
        return taken;
    }
    void clear()
    {
        std::destroy_n(m_slots, m_count);
        m_count = 0;
    }

private:
    void grow()
    {
        const std::size_t capacity = std::max<std::size_t>(64, m_capacity * 2);
        auto* slots = static_cast<Entry*>(::operator new(capacity * sizeof(Entry)));
        if (m_count != 0)
            std::memcpy(static_cast<void*>(slots), m_slots, m_count * sizeof(Entry));
        ::operator delete(m_slots);
        m_slots = slots;
        m_capacity = capacity;
    }

    Entry* m_slots = nullptr;
    std::size_t m_count = 0;
    std::size_t m_capacity = 0;
};

// Builds the values of one JSON text at a time (readJson's rules). simdjson finds where every
// token starts (and checks the UTF-8 and the strings' characters on the way); the grammar is
// walked here over those positions, with a stack of open containers instead of recursion, so
// nesting is bounded by the depth limit and not by the thread's stack. Members are collected on
// scratch stacks kept between reads, so each container gets storage of exact size, and object keys
// are interned for the text, so the same key in every object of a long list is one shared text.
// One builder serves one thread.
class JsonValueBuilder final {
public:
    static constexpr std::size_t maximumDepth = 1024;
    // Answers from this size on take their containers from an arena.
    static constexpr std::size_t arenaThreshold = 16 * 1024;

    JsonValueBuilder();

    Value read(std::string_view text);

private:
    struct Key {
        Value text;
        // As first written in the text being read: the same bytes are the same key.
        std::string_view written;
        // The last object that used this key (objects are numbered as they open) and where.
        std::size_t object = 0;
        std::size_t index = 0;
    };
    struct Container {
        bool isDictionary = false;
        std::size_t start = 0; // first slot on the scratch stack
        std::size_t serial = 0;
        std::size_t position = 0;
        Key* key = nullptr; // of the member being read
    };

    bool prepare(std::string_view text);
    bool walk(Value& result);
    bool readString(const char* token, const char* next, std::string_view& text);
    bool unescape(std::string_view written, std::string_view& text);
    Key* readKey(const char* token, const char* next, std::size_t position);
    Key* internKey(std::string_view written, std::size_t position);
    void storeMember(Value value, Container& container);
    void storeRepeatedMember(Value value, Container& container);
    void reset();

    std::unique_ptr<simdjson::internal::dom_parser_implementation> m_scanner;
    std::unique_ptr<char[]> m_buffer;
    std::size_t m_capacity = 0;
    std::size_t m_length = 0;
    std::unique_ptr<char[]> m_unescaped;
    std::size_t m_unescapedCapacity = 0;
    std::vector<Container> m_open;
    ScratchStack<Value> m_elements;
    ScratchStack<DictionaryEntry> m_entries;
    std::unordered_map<std::string_view, Key> m_keys;
    std::vector<Key*> m_keysByPosition;
    std::size_t m_objectCount = 0;
    ValueArena* m_arena = nullptr; // of the text being read, when it has one
};

} // namespace Foundation

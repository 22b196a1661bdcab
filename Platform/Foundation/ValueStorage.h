#pragma once

// The layout of a value's shared storage, for Value's inline readers and its own code; nothing
// else should need it.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <span>

namespace Foundation {

class Value;
struct DictionaryEntry;
class ValueArena;

namespace ValueDetail {

// The shared part of a value that is not held inline; its kind says what follows it.
struct Storage {
    std::uint32_t references = 1;
};

// Characters follow the header in the same allocation.
struct TextStorage : Storage {
    std::uint32_t size = 0;
    const char* characters() const { return reinterpret_cast<const char*>(this + 1); }
    char* characters() { return reinterpret_cast<char*>(this + 1); }
};

// Blocks of memory for the containers of one read answer: each container takes its place by
// bumping a pointer and gives nothing back alone; a block is freed when the last container in it
// has gone and its arena has moved on. Blocks are aligned to their size, so a container finds its
// block from its own address. The counts are atomic: the reader's thread may still fill a block
// while another thread releases values that sit in it.
class ArenaBlock {
public:
    static constexpr std::size_t size = 64 * 1024;
    // Larger containers go to the heap: they would leave most of a block unused.
    static constexpr std::size_t largest = size / 8;

    static ArenaBlock* create();
    static ArenaBlock* of(const void* storage)
    {
        return reinterpret_cast<ArenaBlock*>(
            reinterpret_cast<std::uintptr_t>(storage) & ~(size - 1));
    }

    // Room for `bytes` (a multiple of 16), or none when the block is full.
    void* take(std::size_t bytes);
    // One container in the block has gone; the block goes with the last of them once retired.
    void release()
    {
        if (m_holders.fetch_sub(1, std::memory_order_acq_rel) == 1)
            destroy();
    }
    // The arena takes no more from it.
    void retire() { release(); }

private:
    ArenaBlock() = default;
    void destroy();

    // The containers in the block, and one for the arena while it fills the block.
    std::atomic<std::uint32_t> m_holders = 1;
    std::uint32_t m_used = 0;
};

// A list's elements or a dictionary's members follow the header in the same allocation.
template <typename Element> struct ArrayStorage : Storage {
    static constexpr std::size_t headerSize = 16;
    std::uint32_t size = 0;
    std::uint32_t capacity = 0;
    bool inArena = false;

    Element* data()
    {
        return reinterpret_cast<Element*>(reinterpret_cast<char*>(this) + headerSize);
    }
    const Element* data() const
    {
        return reinterpret_cast<const Element*>(reinterpret_cast<const char*>(this) + headerSize);
    }
    std::span<Element> span() { return { data(), size }; }
    std::span<const Element> span() const { return { data(), size }; }

    // On the heap, or in `arena`'s current block when there is one and the container is small.
    static ArrayStorage* allocate(std::size_t capacity, ValueArena* arena = nullptr);
    // Appends by moving when `moving`, by copying otherwise.
    template <typename Source> void appendAll(std::span<Source> elements, bool moving)
    {
        for (auto& element : elements) {
            if (moving)
                new (data() + size) Element(std::move(element));
            else
                new (data() + size) Element(element);
            ++size;
        }
    }
    // Appends the elements' bytes as they lie: a value's storage is behind a pointer, so its bytes
    // can move; the memory they leave holds no value any more.
    void adoptAll(std::span<Element> elements)
    {
        if (elements.empty())
            return;
        std::memcpy(static_cast<void*>(data() + size), elements.data(), elements.size_bytes());
        size += std::uint32_t(elements.size());
    }
    static void destroy(ArrayStorage* storage)
    {
        std::destroy_n(storage->data(), storage->size);
        const bool inArena = storage->inArena;
        storage->~ArrayStorage();
        if (inArena)
            ArenaBlock::of(storage)->release();
        else
            ::operator delete(storage);
    }
};

} // namespace ValueDetail

// Where the containers of one answer are made: the reader keeps one and moves to a new block
// when the current one is full. Values made in it are ordinary values; only their memory comes
// from the blocks. Texts never do, so a text kept from an answer keeps no block alive.
class ValueArena final {
public:
    ValueArena() = default;
    ValueArena(const ValueArena&) = delete;
    ValueArena& operator=(const ValueArena&) = delete;
    ~ValueArena();

    // Room for `bytes` in the current block or a new one; none when `bytes` is too large.
    void* take(std::size_t bytes);

private:
    ValueDetail::ArenaBlock* m_block = nullptr;
};

namespace ValueDetail {

template <typename Element>
ArrayStorage<Element>* ArrayStorage<Element>::allocate(std::size_t capacity, ValueArena* arena)
{
    const std::size_t bytes = (headerSize + capacity * sizeof(Element) + 15) & ~std::size_t(15);
    void* memory = arena ? arena->take(bytes) : nullptr;
    const bool inArena = memory != nullptr;
    if (!memory)
        memory = ::operator new(bytes);
    auto* storage = new (memory) ArrayStorage;
    storage->capacity = std::uint32_t(capacity);
    storage->inArena = inArena;
    return storage;
}

} // namespace ValueDetail

} // namespace Foundation

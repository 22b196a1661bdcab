/*
 * Builds a property list as a flat vector of nodes that refer to each other by index, then
 * serialises it. The add methods append nodes, while append and set link them into containers.
 * write puts out the nodes in vector order, noting where each starts, and closes with the table of
 * those offsets and a trailer. It then has libplist parse the result, and readsBackAs compares the
 * parsed tree with the nodes from the top object down; a mismatch gives an error in place of the
 * bytes.
 */
#include "Foundation/PropertyListWriter.h"

#include <QString>
#include <QStringDecoder>
#include <plist/plist.h>

#include <bit>
#include <cstring>
#include <memory>

namespace Foundation {

namespace {

constexpr char magic[] = "bplist00";

Error writeError(const std::string& description)
{
    return Error::withDescription(
        std::string(archiveErrorDomain), archiveWriteInvalidError, description);
}

// Big-endian, in `size` bytes.
void appendNumber(std::string& bytes, std::uint64_t value, int size)
{
    // The most significant byte goes first: 300 in 2 bytes is shifted by 8, then by 0, giving 0x01
    // 0x2c.
    for (int shift = (size - 1) * 8; shift >= 0; shift -= 8)
        bytes += char((value >> shift) & 0xff);
}

int byteSizeFor(std::uint64_t largest)
{
    if (largest <= 0xff)
        return 1;
    if (largest <= 0xffff)
        return 2;
    return largest <= 0xffffffff ? 4 : 8;
}

// An integer object: 1, 2 or 4 bytes for what fits unsigned, 8 bytes (signed) otherwise.
void appendInteger(std::string& bytes, std::int64_t value)
{
    const int size = value < 0 ? 8 : byteSizeFor(std::uint64_t(value));
    // The low half of the marker is the power of two of the size: 200 gives 0x10 0xc8, 300 gives
    // 0x11 0x01 0x2c, and -1 gives 0x13 and eight 0xff bytes.
    bytes += char(0x10 | std::countr_zero(unsigned(size)));
    appendNumber(bytes, std::uint64_t(value), size);
}

// The marker of a text, array or dictionary with its count: the count's own integer object
// follows when it does not fit in the marker.
void appendMarker(std::string& bytes, int kind, std::size_t count)
{
    // A low half of 15 announces a separate count, so the marker itself holds 14 at most: an array
    // of 14 opens with 0xae, one of 15 with 0xaf 0x10 0x0f.
    if (count < 15) {
        bytes += char(kind << 4 | int(count));
        return;
    }
    bytes += char(kind << 4 | 0xf);
    appendInteger(bytes, std::int64_t(count));
}

bool isPlainAscii(std::string_view text)
{
    for (const char character : text) {
        const auto byte = static_cast<unsigned char>(character);
        if (byte == 0 || byte > 0x7f)
            return false;
    }
    return true;
}

} // namespace

PropertyListWriter::Object PropertyListWriter::add(Node node)
{
    m_nodes.push_back(std::move(node));
    // The handle is the node's index. Nodes are never removed or reordered, so it stays valid
    // while the list grows.
    return Object(m_nodes.size() - 1);
}

PropertyListWriter::Object PropertyListWriter::addText(std::string_view utf8)
{
    return add(std::string(utf8));
}

PropertyListWriter::Object PropertyListWriter::addInteger(std::int64_t value)
{
    return add(value);
}

PropertyListWriter::Object PropertyListWriter::addReal(double value)
{
    return add(value);
}

PropertyListWriter::Object PropertyListWriter::addBoolean(bool value)
{
    return add(value);
}

PropertyListWriter::Object PropertyListWriter::addUid(std::uint64_t value)
{
    return add(Uid { value });
}

PropertyListWriter::Object PropertyListWriter::addArray()
{
    return add(Array {});
}

PropertyListWriter::Object PropertyListWriter::addDictionary()
{
    return add(Dictionary {});
}

void PropertyListWriter::append(Object array, Object element)
{
    // Throws when `array` is out of range or is not an array; `element` is not checked here.
    std::get<Array>(m_nodes.at(array)).elements.push_back(element);
}

void PropertyListWriter::set(Object dictionary, std::string_view key, Object value)
{
    auto& entries = std::get<Dictionary>(m_nodes.at(dictionary)).entries;
    for (auto& [existingKey, existingValue] : entries) {
        if (std::get<std::string>(m_nodes[existingKey]) == key) {
            // The node of the replaced value stays in m_nodes and is still written, though this
            // entry no longer refers to it.
            existingValue = value;
            return;
        }
    }
    const Object keyObject = addText(key);
    // Looked up again because addText may have reallocated m_nodes, which would leave `entries`
    // dangling.
    std::get<Dictionary>(m_nodes.at(dictionary)).entries.emplace_back(keyObject, value);
}

ArchiveResult<std::string> PropertyListWriter::write(Object top) const
{
    // One width serves all references. The node count is one more than the largest index, so the
    // width is always enough; 256 nodes already take 2 bytes.
    const int referenceSize = byteSizeFor(m_nodes.size());
    // Assigned as a C string, so the array's closing zero is left out and the first object starts
    // at offset 8.
    std::string bytes = magic;
    std::vector<std::uint64_t> offsets;
    offsets.reserve(m_nodes.size());
    const auto appendReference = [&](Object object) { appendNumber(bytes, object, referenceSize); };
    for (const Node& node : m_nodes) {
        offsets.push_back(bytes.size());
        if (const auto* text = std::get_if<std::string>(&node)) {
            if (isPlainAscii(*text)) {
                appendMarker(bytes, 0x5, text->size());
                bytes += *text;
                continue;
            }
            // Stateless: a decoder that waits for more input takes a sequence cut off at the
            // end for no error and drops it. A leading U+FEFF is part of the text, not a mark of
            // its encoding to be dropped.
            QStringDecoder decoder(QStringDecoder::Utf8,
                QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
            const QString characters
                = decoder(QByteArrayView(text->data(), qsizetype(text->size())));
            if (decoder.hasError())
                return writeError("A text to be archived is not UTF-8.");
            // The count is in UTF-16 units, not bytes: "é" is two bytes of UTF-8 but is written as
            // 0x61 0x00 0xe9.
            appendMarker(bytes, 0x6, std::size_t(characters.size()));
            for (const QChar character : characters)
                appendNumber(bytes, character.unicode(), 2);
        } else if (const auto* integer = std::get_if<std::int64_t>(&node)) {
            appendInteger(bytes, *integer);
        } else if (const auto* real = std::get_if<double>(&node)) {
            bytes += char(0x23);
            appendNumber(bytes, std::bit_cast<std::uint64_t>(*real), 8);
        } else if (const auto* flag = std::get_if<bool>(&node)) {
            bytes += char(*flag ? 0x09 : 0x08);
        } else if (const auto* uid = std::get_if<Uid>(&node)) {
            const int size = byteSizeFor(uid->value);
            // Here the low half is the size less one, unlike an integer's: a 4-byte uid opens with
            // 0x83.
            bytes += char(0x80 | (size - 1));
            appendNumber(bytes, uid->value, size);
        } else if (const auto* array = std::get_if<Array>(&node)) {
            appendMarker(bytes, 0xa, array->elements.size());
            for (const Object element : array->elements)
                appendReference(element);
        } else {
            const auto& entries = std::get<Dictionary>(node).entries;
            appendMarker(bytes, 0xd, entries.size());
            // All keys come first, then all values in the same order: two entries give key, key,
            // value, value.
            for (const auto& entry : entries)
                appendReference(entry.first);
            for (const auto& entry : entries)
                appendReference(entry.second);
        }
    }
    const std::uint64_t offsetTable = bytes.size();
    // The table starts after every object, so a width that holds its position holds each offset
    // too: a table at 300 has 2-byte entries.
    const int offsetSize = byteSizeFor(offsetTable);
    for (const std::uint64_t offset : offsets)
        appendNumber(bytes, offset, offsetSize);
    // The trailer takes 32 bytes: six zeros, the two widths, then three 8-byte numbers. Readers
    // find the table and the top object from it, so its layout is fixed.
    bytes.append(6, '\0');
    bytes += char(offsetSize);
    bytes += char(referenceSize);
    appendNumber(bytes, m_nodes.size(), 8);
    appendNumber(bytes, top, 8);
    appendNumber(bytes, offsetTable, 8);

    plist_t parsed = nullptr;
    plist_from_bin(bytes.data(), std::uint32_t(bytes.size()), &parsed);
    // Frees libplist's tree on every way out; a null pointer is left alone.
    const std::unique_ptr<void, void (*)(plist_t)> owner(parsed, plist_free);
    if (!parsed || !readsBackAs(parsed, top))
        return writeError("The property list does not read back as it was written.");
    return bytes;
}

// Recurses through containers, so only objects reachable from the one first asked about are
// compared. A node of another type is a mismatch, never converted.
bool PropertyListWriter::readsBackAs(void* node, Object object) const
{
    const Node& expected = m_nodes.at(object);
    const plist_type type = plist_get_node_type(node);
    if (const auto* text = std::get_if<std::string>(&expected)) {
        if (type != PLIST_STRING)
            return false;
        std::uint64_t length = 0;
        const char* characters = plist_get_string_ptr(node, &length);
        return std::string_view(characters, length) == *text;
    }
    if (const auto* integer = std::get_if<std::int64_t>(&expected)) {
        std::uint64_t bits = 0;
        if (type == PLIST_UINT)
            plist_get_uint_val(node, &bits);
        // Compared as 64-bit patterns, so -1 has to come back as 0xffffffffffffffff.
        return type == PLIST_UINT && bits == std::uint64_t(*integer);
    }
    if (const auto* real = std::get_if<double>(&expected)) {
        double value = 0;
        if (type == PLIST_REAL)
            plist_get_real_val(node, &value);
        // Compares bits rather than using ==, so a not-a-number can match itself and -0.0 does not
        // pass for 0.0.
        return type == PLIST_REAL
            && std::bit_cast<std::uint64_t>(value) == std::bit_cast<std::uint64_t>(*real);
    }
    if (const auto* flag = std::get_if<bool>(&expected)) {
        std::uint8_t value = 0;
        if (type == PLIST_BOOLEAN)
            plist_get_bool_val(node, &value);
        return type == PLIST_BOOLEAN && (value != 0) == *flag;
    }
    if (const auto* uid = std::get_if<Uid>(&expected)) {
        std::uint64_t value = 0;
        if (type == PLIST_UID)
            plist_get_uid_val(node, &value);
        return type == PLIST_UID && value == uid->value;
    }
    if (const auto* array = std::get_if<Array>(&expected)) {
        if (type != PLIST_ARRAY || plist_array_get_size(node) != array->elements.size())
            return false;
        for (std::uint32_t index = 0; index < array->elements.size(); ++index) {
            if (!readsBackAs(plist_array_get_item(node, index), array->elements[index]))
                return false;
        }
        return true;
    }
    const auto& entries = std::get<Dictionary>(expected).entries;
    // set keeps keys unique, so with equal sizes, finding each expected key leaves no room for an
    // extra one.
    if (type != PLIST_DICT || plist_dict_get_size(node) != entries.size())
        return false;
    for (const auto& [key, value] : entries) {
        const std::string& name = std::get<std::string>(m_nodes[key]);
        // libplist takes the key as a C string, which ends at the first zero character. A key
        // containing one therefore counts as not found, and the write fails.
        plist_t item = name.find('\0') == std::string::npos
            ? plist_dict_get_item(node, name.c_str())
            : nullptr;
        if (!item || !readsBackAs(item, value))
            return false;
    }
    return true;
}

} // namespace Foundation

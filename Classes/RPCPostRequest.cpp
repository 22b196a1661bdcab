/*
 * Collects posted values and files as lists of dictionaries and turns them into a request body
 * when buildPostBody runs. The add methods append an entry, while the set methods first drop the
 * entries with the same key. The post format picks the URL-encoded or the form-data builder, and a
 * file forces the latter. Both builders write through the chosen string encoding, which also names
 * the charset in the Content-Type header. Files given by path are checked when added but read only
 * while the body is built.
 */
#include "RPCPostRequest.h"

#include "Foundation/FileManager.h"
#include "Foundation/Format.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>

using Foundation::Value;

namespace {

// Never sent by the system: it posts one value and no file, which writes no separator.
constexpr std::string_view boundaryWord = "SwarmlyteFormBoundary7c1e";
constexpr std::string_view defaultContentType = "application/octet-stream";
constexpr std::string_view defaultDataFileName = "file";

// Decodes UTF-8 into code points and writes each as one byte when the encoding allows it.
std::optional<std::string> encodedAsSingleBytes(std::string_view text, char32_t highest)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The high bits of the lead byte give the sequence length: 110 means 2 bytes, 1110 means
        // 3, 11110 means 4. A stray continuation byte gets 0 and is refused, as is a sequence cut
        // off by the end of the text.
        const int length = lead < 0x80 ? 1
            : (lead >> 5) == 0x6       ? 2
            : (lead >> 4) == 0xE       ? 3
            : (lead >> 3) == 0x1E      ? 4
                                       : 0;
        if (length == 0 || i + length > text.size())
            return std::nullopt;
        // The mask strips the length bits. For C3 A9 it is 0x7F >> 2 = 0x1F, leaving 3; the loop
        // then makes (3 << 6) | 0x29 = 0xE9, which Latin-1 takes as one byte and ASCII refuses.
        char32_t codePoint = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return std::nullopt;
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        if (codePoint > highest)
            return std::nullopt;
        out.push_back(static_cast<char>(codePoint));
        i += length;
    }
    return out;
}

// Our texts are UTF-8 already.
std::optional<std::string> encoded(std::string_view text, StringEncoding encoding)
{
    switch (encoding) {
    case StringEncoding::ascii:
        return encodedAsSingleBytes(text, 0x7F);
    case StringEncoding::isoLatin1:
        return encodedAsSingleBytes(text, 0xFF);
    case StringEncoding::utf8:
        break;
    }
    return std::string(text);
}

// Goes by what follows the last dot of the file name, so a dot in a folder name does not count.
// Case is ignored: "A.TORRENT" matches "torrent". No dot, or an extension outside the table, gives
// the default type.
std::string mimeTypeForPath(std::string_view path)
{
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 12> types { {
        { "torrent", "application/x-bittorrent" },
        { "txt", "text/plain" },
        { "html", "text/html" },
        { "htm", "text/html" },
        { "json", "application/json" },
        { "xml", "application/xml" },
        { "png", "image/png" },
        { "jpg", "image/jpeg" },
        { "jpeg", "image/jpeg" },
        { "gif", "image/gif" },
        { "pdf", "application/pdf" },
        { "zip", "application/zip" },
    } };
    const std::string name = Foundation::FileManager::lastPathComponent(path);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return std::string(defaultContentType);
    std::string extension = name.substr(dot + 1);
    // Taking unsigned char matters: tolower is undefined for the negative values a plain char can
    // hold.
    std::ranges::transform(
        extension, extension.begin(), [](unsigned char c) { return std::tolower(c); });
    const auto found = std::ranges::find(
        types, std::string_view(extension), &std::pair<std::string_view, std::string_view>::first);
    return std::string(found == types.end() ? defaultContentType : found->second);
}

// Drops every entry with the key, not just the first, and keeps the order of the rest. An absent
// list is handed back absent rather than turned into an empty one.
Value withoutKey(const Value& entries, std::string_view key)
{
    if (!entries)
        return entries;
    std::vector<Value> kept;
    for (const Value& entry : entries.elements()) {
        if (entry["key"].textView() != key)
            kept.push_back(entry);
    }
    return Value::list(std::move(kept));
}

Value fileEntry(
    const Value& data, const Value& fileName, const Value& contentType, std::string_view key)
{
    Value entry = Value::dictionary({ { "data", data }, { "key", Value(key) } });
    entry.set("fileName", fileName);
    entry.set("contentType", contentType);
    return entry;
}

// Leaves out entries that were added with an absent value, so the builders can place separators by
// index without counting gaps.
std::vector<Value> postedValues(const Value& postData)
{
    std::vector<Value> values;
    for (const Value& entry : postData.elements()) {
        if (entry["value"])
            values.push_back(entry);
    }
    return values;
}

} // namespace

RPCPostRequest::RPCPostRequest(std::string url)
    : Network::HttpRequest(std::move(url))
{
}

std::shared_ptr<RPCPostRequest> RPCPostRequest::requestWithURL(std::string url)
{
    return std::make_shared<RPCPostRequest>(std::move(url));
}

// Does not look for the key among earlier entries, so adding it twice posts both values, in order.
void RPCPostRequest::addPostValue(const Value& value, std::string_view key)
{
    Value entry = Value::dictionary({ { "key", Value(key) } });
    if (value)
        entry.set("value", Value(value.text()));
    m_postData.append(std::move(entry));
}

// The new entry goes to the end: with a and b stored, setting a again leaves b, then a.
void RPCPostRequest::setPostValue(const Value& value, std::string_view key)
{
    m_postData = withoutKey(m_postData, key);
    addPostValue(value, key);
}

// Text counts as a path, which supplies the name and type the caller left out. Bytes are stored as
// given, with no path to derive anything from.
void RPCPostRequest::addFile(
    const Value& data, const Value& fileName, const Value& contentType, std::string_view key)
{
    if (!data.isText()) {
        m_fileData.append(fileEntry(data, fileName, contentType, key));
        return;
    }
    const std::string path = data.text();
    if (!Foundation::FileManager::fileExists(path) || Foundation::FileManager::isDirectory(path))
        failWithMissingFile(path);
    m_fileData.append(fileEntry(data,
        fileName ? fileName : Value(Foundation::FileManager::lastPathComponent(path)),
        contentType ? contentType : Value(mimeTypeForPath(path)), key));
}

void RPCPostRequest::addFile(const Value& data, std::string_view key)
{
    addFile(data, Value(), Value(), key);
}

void RPCPostRequest::setFile(
    const Value& data, const Value& fileName, const Value& contentType, std::string_view key)
{
    m_fileData = withoutKey(m_fileData, key);
    addFile(data, fileName, contentType, key);
}

void RPCPostRequest::setFile(const Value& data, std::string_view key)
{
    setFile(data, Value(), Value(), key);
}

// Fills in a missing content type but not a missing file name. The form-data builder goes by the
// kind of the data and not by the method that added it, so text passed here is read as a path as
// well.
void RPCPostRequest::addData(
    const Value& data, const Value& fileName, const Value& contentType, std::string_view key)
{
    m_fileData.append(
        fileEntry(data, fileName, contentType ? contentType : Value(defaultContentType), key));
}

void RPCPostRequest::addData(const Value& data, std::string_view key)
{
    addData(data, Value(defaultDataFileName), Value(), key);
}

void RPCPostRequest::setData(
    const Value& data, const Value& fileName, const Value& contentType, std::string_view key)
{
    m_fileData = withoutKey(m_fileData, key);
    addData(data, fileName, contentType, key);
}

void RPCPostRequest::setData(const Value& data, std::string_view key)
{
    setData(data, Value(defaultDataFileName), Value(), key);
}

void RPCPostRequest::buildPostBody()
{
    // The builders append, so running them a second time would repeat the entries in the body.
    if (haveBuiltPostBody())
        return;
    if (m_postData || m_fileData) {
        if (m_postFormat == kPostFormatURLEncoded)
            buildURLEncodedPostBody();
        else
            buildMultipartFormDataPostBody();
    }
    Network::HttpRequest::buildPostBody();
}

// Puts a separator between parts and none after the last. Values v1 and v2 with one file give v1,
// separator, v2, separator, the file's type line and its bytes; a single value without files gives
// just its text.
void RPCPostRequest::buildMultipartFormDataPostBody()
{
    addRequestHeader("Content-Type", "multipart/form-data; charset=" + charsetName());
    const std::string separator = Foundation::format("\r\n--%@\r\n", boundaryWord);
    const std::vector<Value> values = postedValues(m_postData);
    const std::span<const Value> files = m_fileData.elements();
    for (std::size_t i = 0; i < values.size(); ++i) {
        appendPostString(values[i]["value"].textView());
        if (i + 1 < values.size() || !files.empty())
            appendPostString(separator);
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        const Value& file = files[i];
        const Value& contentType = file["contentType"];
        // Bytes added through addFile without a type get the default here.
        appendPostString(Foundation::format(
            "Content-Type: %@\r\n\r\n", contentType ? contentType : Value(defaultContentType)));
        if (file["data"].isText()) {
            const std::string path = file["data"].text();
            // The file may have gone since addFile checked it, so a failed read fails the request
            // too; the loop still goes on to the next file.
            if (const std::optional<std::string> contents = Foundation::FileManager::readFile(path))
                appendPostData(*contents);
            else
                failWithMissingFile(path);
        } else {
            appendPostData(file["data"].dataBytes());
        }
        if (i + 1 < files.size())
            appendPostString(separator);
    }
}

void RPCPostRequest::buildURLEncodedPostBody()
{
    // A key=value body has no room for file contents. The switch is stored, so postFormat() and
    // later copies report form data from here on.
    if (m_fileData.count() > 0) {
        m_postFormat = kPostFormatFormData;
        buildMultipartFormDataPostBody();
        return;
    }
    addRequestHeader("Content-Type", "application/x-www-form-urlencoded; charset=" + charsetName());
    const std::vector<Value> values = postedValues(m_postData);
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Two values give a=1&b=2, with no "&" after the last.
        appendPostString(Foundation::format("%@=%@%@", encodeURL(values[i]["key"].textView()),
            encodeURL(values[i]["value"].textView()), i + 1 < values.size() ? "&" : ""));
    }
}

void RPCPostRequest::appendPostString(std::string_view text)
{
    if (const std::optional<std::string> bytes = encoded(text, m_stringEncoding))
        appendPostData(*bytes);
}

// Escapes the encoded bytes, not the characters: "é" becomes %C3%A9 in UTF-8 but %E9 in Latin-1. A
// space becomes %20, not "+".
std::string RPCPostRequest::encodeURL(std::string_view text) const
{
    const std::optional<std::string> bytes = encoded(text, m_stringEncoding);
    if (!bytes)
        return {};
    static constexpr char hexDigits[] = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(bytes->size() * 3);
    for (const char byte : *bytes) {
        // Unsigned, so that c >> 4 stays within 0 to 15; a negative char would index before the
        // digit table.
        const auto c = static_cast<unsigned char>(byte);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')
            || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_';
        if (unreserved) {
            escaped.push_back(byte);
        } else {
            escaped.push_back('%');
            escaped.push_back(hexDigits[c >> 4]);
            escaped.push_back(hexDigits[c & 0xF]);
        }
    }
    return escaped;
}

// Carries over the entries, not a body already built, so the copy builds its own. User name and
// password are passed on only where they are set.
std::shared_ptr<RPCPostRequest> RPCPostRequest::copy() const
{
    auto request = requestWithURL(url());
    if (username())
        request->setUsername(*username());
    if (password())
        request->setPassword(*password());
    request->setKeepsCredentials(keepsCredentials());
    request->setValidatesSecureCertificate(validatesSecureCertificate());
    for (const auto& [name, value] : requestHeaders())
        request->addRequestHeader(name, value);
    request->setRequestMethod(requestMethod());
    request->setTimeOutSeconds(timeOutSeconds());
    request->m_postData = m_postData;
    request->m_fileData = m_fileData;
    request->m_postFormat = m_postFormat;
    request->m_stringEncoding = m_stringEncoding;
    return request;
}

void RPCPostRequest::failWithMissingFile(const std::string& path)
{
    setFailedWithError(static_cast<int>(Network::HttpErrorCode::InternalErrorWhileBuildingRequest),
        Foundation::format("No file exists at %@", path));
}

// Must stay in step with encoded(): a new encoding needs a case in both, or it is announced and
// written as UTF-8.
std::string RPCPostRequest::charsetName() const
{
    switch (m_stringEncoding) {
    case StringEncoding::ascii:
        return "us-ascii";
    case StringEncoding::isoLatin1:
        return "iso-8859-1";
    case StringEncoding::utf8:
        break;
    }
    return "utf-8";
}

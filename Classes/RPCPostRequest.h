#pragma once

#include "Foundation/Value.h"
#include "Network/HttpRequest.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

inline constexpr std::int32_t kPostFormatFormData = 0;
inline constexpr std::int32_t kPostFormatURLEncoded = 1;

// The platform's text-encoding numbers for the encodings a body can be written in.
enum class StringEncoding : std::uint32_t {
    ascii = 1,
    utf8 = 4,
    isoLatin1 = 5,
};

// A POST whose body is built from posted values and files. The form-data builder writes the
// values' texts one after another with no part headers and no boundary lines, so one posted
// value makes a body of exactly that text.
class RPCPostRequest : public Network::HttpRequest {
public:
    // initWithURL:
    explicit RPCPostRequest(std::string url);
    static std::shared_ptr<RPCPostRequest> requestWithURL(std::string url);

    // Absent until the first entry is added; then a list of dictionaries ("value", "key") and
    // ("data", "contentType", "fileName", "key").
    const Foundation::Value& postData() const { return m_postData; }
    void setPostData(Foundation::Value postData) { m_postData = std::move(postData); }
    const Foundation::Value& fileData() const { return m_fileData; }
    void setFileData(Foundation::Value fileData) { m_fileData = std::move(fileData); }
    std::int32_t postFormat() const { return m_postFormat; }
    void setPostFormat(std::int32_t postFormat) { m_postFormat = postFormat; }
    StringEncoding stringEncoding() const { return m_stringEncoding; }
    void setStringEncoding(StringEncoding encoding) { m_stringEncoding = encoding; }

    // Posts the value's text form; an absent value posts nothing but still takes a place.
    void addPostValue(const Foundation::Value& value, std::string_view key);
    void setPostValue(const Foundation::Value& value, std::string_view key);

    // `data` is a file path (text) or bytes (data). A path that names no file fails the request
    // with code 6; the entry is added all the same.
    void addFile(const Foundation::Value& data, const Foundation::Value& fileName,
        const Foundation::Value& contentType, std::string_view key);
    void addFile(const Foundation::Value& data, std::string_view key);
    void setFile(const Foundation::Value& data, const Foundation::Value& fileName,
        const Foundation::Value& contentType, std::string_view key);
    void setFile(const Foundation::Value& data, std::string_view key);
    void addData(const Foundation::Value& data, const Foundation::Value& fileName,
        const Foundation::Value& contentType, std::string_view key);
    void addData(const Foundation::Value& data, std::string_view key);
    void setData(const Foundation::Value& data, const Foundation::Value& fileName,
        const Foundation::Value& contentType, std::string_view key);
    void setData(const Foundation::Value& data, std::string_view key);

    void buildMultipartFormDataPostBody();
    void buildURLEncodedPostBody();
    // Text that the encoding cannot represent appends nothing.
    void appendPostString(std::string_view text);
    // Percent-escapes every byte of the encoded text except ASCII letters, digits, "-", "." and
    // "_"; the empty text when the text cannot be encoded.
    std::string encodeURL(std::string_view text) const;

    // copyWithZone: a new request with the same settings, entries, format and encoding.
    std::shared_ptr<RPCPostRequest> copy() const;

    // The transport fails a call whose body cannot be written, through the usual failure path.
    using Network::HttpRequest::setFailedWithError;

protected:
    void buildPostBody() override;

private:
    void failWithMissingFile(const std::string& path);
    std::string charsetName() const;

    Foundation::Value m_postData;
    Foundation::Value m_fileData;
    std::int32_t m_postFormat = kPostFormatURLEncoded;
    StringEncoding m_stringEncoding = StringEncoding::utf8;
};

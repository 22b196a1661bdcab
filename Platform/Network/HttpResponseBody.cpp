#include "HttpResponseBody.h"

#include <QByteArray>
#include <QList>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <zlib.h>

namespace Network {

namespace {

enum class Coding { Gzip, Deflate };

// More than this many codings is no answer to what the transport asks for.
constexpr qsizetype kMostCodings = 4;

QByteArray charsetOf(const QByteArray& contentType)
{
    const QList<QByteArray> parts = contentType.split(';');
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray parameter = parts[i].trimmed();
        const qsizetype equals = parameter.indexOf('=');
        if (equals < 0 || parameter.left(equals).trimmed().toLower() != "charset")
            continue;
        QByteArray value = parameter.mid(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return {};
}

// Bytes that the charset's decoder gives back as they are: valid UTF-8 that does not open with a
// byte order mark (which the decoder drops), or ASCII in ISO-8859-1.
bool isUnchangedByDecoding(std::string_view body, const QByteArray& charset)
{
    const std::optional<QStringConverter::Encoding> encoding = charset.isEmpty()
        ? QStringConverter::Latin1
        : QStringConverter::encodingForName(charset.constData());
    if (encoding == QStringConverter::Utf8)
        return !body.starts_with("\xEF\xBB\xBF")
            && QByteArrayView(body.data(), qsizetype(body.size())).isValidUtf8();
    if (encoding == QStringConverter::Latin1)
        return std::ranges::all_of(body, [](char byte) { return (byte & 0x80) == 0; });
    return false;
}

// An unknown charset falls back to ISO-8859-1 too: it maps every byte, so nothing is lost.
std::string decodedByCharset(std::string body, const QByteArray& contentType)
{
    const QByteArray charset = charsetOf(contentType);
    if (isUnchangedByDecoding(body, charset))
        return body;
    QStringDecoder decoder(charset.isEmpty() ? "ISO-8859-1" : charset.constData());
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringConverter::Latin1);
    const QString text = decoder.decode(QByteArrayView(body.data(), qsizetype(body.size())));
    return text.toStdString();
}

// The codings in the order they were applied; nothing when one is not asked for.
std::optional<QList<Coding>> codingsOf(const QByteArray& contentEncoding)
{
    QList<Coding> codings;
    for (const QByteArray& part : contentEncoding.split(',')) {
        const QByteArray name = part.trimmed().toLower();
        if (name.isEmpty() || name == "identity")
            continue;
        if (name == "gzip" || name == "x-gzip")
            codings.append(Coding::Gzip);
        else if (name == "deflate")
            codings.append(Coding::Deflate);
        else
            return std::nullopt;
    }
    if (codings.size() > kMostCodings)
        return std::nullopt;
    return codings;
}

// "deflate" is the zlib format, but some servers send the raw deflate stream it wraps: a zlib
// header is two bytes that name the method and make a multiple of 31.
bool hasZlibHeader(std::string_view data)
{
    if (data.size() < 2)
        return false;
    const unsigned first = static_cast<unsigned char>(data[0]);
    const unsigned second = static_cast<unsigned char>(data[1]);
    return (first & 0x0f) == Z_DEFLATED && (first >> 4) <= 7 && ((first << 8) | second) % 31 == 0;
}

// The room to make for the inflated text at once: a gzip body ends with its last member's length,
// which is the whole length when it is the only member. Only a hint, bounded by what deflate can
// expand to and by the longest text kept; a wrong one just costs growing or spare room.
std::size_t expectedSize(std::string_view data, std::size_t maximumSize, bool gzip)
{
    // The most deflate expands: a little over a thousandfold.
    constexpr std::size_t mostExpansion = 1032;
    constexpr std::size_t trailerSize = 4;
    if (!gzip || data.size() < trailerSize)
        return 0;
    std::uint32_t length = 0;
    for (std::size_t at = data.size(); at > data.size() - trailerSize; --at)
        length = (length << 8) | static_cast<unsigned char>(data[at - 1]);
    return std::min({ std::size_t(length), maximumSize, data.size() * mostExpansion });
}

class Inflater final {
public:
    explicit Inflater(int windowBits) { m_ready = inflateInit2(&m_stream, windowBits) == Z_OK; }
    ~Inflater()
    {
        if (m_ready)
            inflateEnd(&m_stream);
    }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    // The whole of `data`, which must end with the end of a stream; gzip data may hold several
    // members one after the other.
    std::optional<std::string> inflated(
        std::string_view data, std::size_t maximumSize, bool members)
    {
        // zlib counts its input in unsigned int; no body that long is kept anyway.
        if (!m_ready || data.size() > UINT_MAX)
            return std::nullopt;
        m_stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
        m_stream.avail_in = uInt(data.size());
        std::string output;
        output.reserve(expectedSize(data, maximumSize, members));
        std::array<char, 1 << 16> buffer;
        for (;;) {
            m_stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
            m_stream.avail_out = uInt(buffer.size());
            const int status = inflate(&m_stream, Z_NO_FLUSH);
            // Z_BUF_ERROR: the input ended before the stream did.
            if (status != Z_OK && status != Z_STREAM_END)
                return std::nullopt;
            const std::size_t produced = buffer.size() - m_stream.avail_out;
            if (produced > maximumSize - output.size())
                return std::nullopt;
            output.append(buffer.data(), produced);
            if (status != Z_STREAM_END)
                continue;
            if (m_stream.avail_in == 0)
                return output;
            if (!members || inflateReset(&m_stream) != Z_OK)
                return std::nullopt;
        }
    }

private:
    z_stream m_stream {};
    bool m_ready = false;
};

std::optional<std::string> undone(Coding coding, std::string_view data, std::size_t maximumSize)
{
    // zlib's window bits choose the wrapper: 16 added for gzip, negative for a raw stream.
    if (coding == Coding::Gzip)
        return Inflater(16 + MAX_WBITS).inflated(data, maximumSize, true);
    return Inflater(hasZlibHeader(data) ? MAX_WBITS : -MAX_WBITS)
        .inflated(data, maximumSize, false);
}

} // namespace

std::optional<std::string> HttpResponseBody::decodedText(std::string body,
    std::string_view contentType, std::string_view contentEncoding, std::size_t maximumSize)
{
    if (body.size() > maximumSize)
        return std::nullopt;
    const QByteArray type(contentType.data(), qsizetype(contentType.size()));
    if (body.empty())
        return decodedByCharset(std::move(body), type);
    const auto codings
        = codingsOf(QByteArray(contentEncoding.data(), qsizetype(contentEncoding.size())));
    if (!codings)
        return std::nullopt;
    // The last coding applied is the first undone.
    for (auto coding = codings->crbegin(); coding != codings->crend(); ++coding) {
        std::optional<std::string> data = undone(*coding, body, maximumSize);
        if (!data)
            return std::nullopt;
        body = std::move(*data);
    }
    return decodedByCharset(std::move(body), type);
}

} // namespace Network

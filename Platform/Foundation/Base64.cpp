#include "Foundation/Base64.h"

#include <QByteArray>

namespace Foundation::Base64 {

std::string encode(std::string_view bytes)
{
    return QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size())).toBase64().toStdString();
}

std::optional<std::string> decode(std::string_view text)
{
    // Qt accepts missing padding, even a lone character that holds no whole byte.
    if (text.size() % 4 != 0)
        return std::nullopt;
    const auto result = QByteArray::fromBase64Encoding(
        QByteArray(text.data(), qsizetype(text.size())), QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return std::nullopt;
    return result.decoded.toStdString();
}

} // namespace Foundation::Base64

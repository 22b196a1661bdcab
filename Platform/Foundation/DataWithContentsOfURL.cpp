/*
 * Turns a URL value into a local path and leaves the reading to FileManager.
 */
#include "Foundation/DataWithContentsOfURL.h"

#include "Foundation/FileManager.h"
#include "Foundation/SystemLog.h"

#include <QUrl>

namespace Foundation {

std::optional<std::string> dataWithContentsOfURL(const Value& url)
{
    const QString text = QString::fromStdString(url.text());
    if (text.isEmpty())
        return std::nullopt;
    const QUrl parsed(text);
    // A plain path is read exactly as written, with no percent decoding.
    if (parsed.scheme().isEmpty())
        return FileManager::readFile(text.toStdString());
    if (!parsed.isLocalFile()) {
        // RemoveUserInfo keeps a user name and password out of the log.
        SystemLog::write("Not reading " + parsed.toDisplayString(QUrl::RemoveUserInfo).toStdString()
            + ": not a file URL");
        return std::nullopt;
    }
    return FileManager::readFile(parsed.toLocalFile().toStdString());
}

} // namespace Foundation

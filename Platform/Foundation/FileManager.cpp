#include "Foundation/FileManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace Foundation::FileManager {

namespace {

QString qtPath(const std::string& path) { return QString::fromStdString(path); }

} // namespace

bool fileExists(const std::string& path) { return QFileInfo::exists(qtPath(path)); }

bool isDirectory(const std::string& path) { return QFileInfo(qtPath(path)).isDir(); }

std::optional<std::string> readFile(const std::string& path)
{
    QFile file(qtPath(path));
    if (QFileInfo(file).isDir() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray contents = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return contents.toStdString();
}

bool writeFileAtomically(const std::string& path, std::string_view bytes)
{
    QSaveFile file(qtPath(path));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size())) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool copyFile(const std::string& from, const std::string& to)
{
    const auto contents = readFile(from);
    return contents && writeFileAtomically(to, *contents);
}

bool moveFile(const std::string& from, const std::string& to)
{
    return !fileExists(to) && QDir().rename(qtPath(from), qtPath(to));
}

std::string appendingPathComponent(std::string_view path, std::string_view component)
{
    if (component.starts_with('/'))
        component.remove_prefix(1);
    std::string result(path);
    if (component.empty())
        return result;
    if (!result.empty() && result.back() != '/')
        result.push_back('/');
    result.append(component);
    return result;
}

std::string lastPathComponent(std::string_view path)
{
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos || path.size() == 1 ? path : path.substr(slash + 1));
}

} // namespace Foundation::FileManager
